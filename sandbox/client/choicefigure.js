// The registration module ("1.png", module "choicefigure"): shown for an account without a character.
// A new account chooses its figure (the first one when nobody chooses within CHOICE_WAIT_MS, as the robots
// play unattended); an account from a partner site is activated. When the web service has made the
// character, the module loads the game page again, and the next login starts the game.
const { FIGURES, roleRequest, readAnswer } = require("./model/CharacterCreation");

const CHOICE_WAIT_MS = 2000;

class ChoiceFigure {
  constructor(lib) {
    this.lib = lib;
    this.panel = null;
    this.chosen = false;
  }

  // Draws the character choice for `account` (the movie's account record) and returns the panel.
  show(account) {
    const root = this.lib.flash && this.lib.flash.stage && this.lib.flash.stage.root;
    if (!root || !root.ownerDocument) return null;
    const doc = root.ownerDocument;
    const panel = doc.createElement("div");
    panel.style.cssText = "font:14px sans-serif;color:#e8e4d8;padding:20px";
    this.panel = panel;
    this._say(account && account.rid ? "partner account: activating its character"
      : "choose your figure");
    if (!(account && account.rid)) {
      for (const figure of FIGURES) {
        const button = doc.createElement("button");
        button.textContent = figure.name;
        button.onclick = () => this.choose(account, figure.id);
        panel.appendChild(button);
      }
    }
    root.appendChild(panel);
    setTimeout(() => this.choose(account, FIGURES[0].id), CHOICE_WAIT_MS);
    return panel;
  }

  // Makes the character once; on success the game page loads again.
  choose(account, figureId) {
    if (this.chosen) return;
    this.chosen = true;
    const { url, data } = roleRequest(account, figureId);
    this.lib.flash.loadURL(url, { method: "POST", data }).then((res) => {
      const answer = readAnswer(res && !(res.status >= 400) ? res.text : "");
      if (!answer.ok) {
        this._say(`character creation refused: ${answer.message}`);
        return;
      }
      this._say("character created, entering the game");
      this.panel.ownerDocument.defaultView.location.reload();
    }, () => this._say("character creation failed: no answer"));
  }

  _say(text) {
    if (!this.panel) return;
    const line = this.panel.ownerDocument.createElement("p");
    line.textContent = text;
    this.panel.appendChild(line);
  }
}
ChoiceFigure.MODULE = "choicefigure";
ChoiceFigure.CHOICE_WAIT_MS = CHOICE_WAIT_MS;

function install(lib) {
  lib.define("choicefigure.ChoiceFigure", ChoiceFigure);
}

module.exports = { install, ChoiceFigure };
