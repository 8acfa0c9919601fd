// The registration module ("1.png", module "choicefigure"): shown for an account without a character.
// The sandbox opens no new characters; the module says so on the stage.
class ChoiceFigure {
  constructor(lib) {
    this.lib = lib;
  }
  // Draws the character choice for `account` (the movie's account record) and returns the panel.
  show(account) {
    const root = this.lib.flash && this.lib.flash.stage && this.lib.flash.stage.root;
    if (!root || !root.ownerDocument) return null;
    const panel = root.ownerDocument.createElement("div");
    panel.style.cssText = "font:14px sans-serif;color:#e8e4d8;padding:20px";
    panel.textContent = `${(account && account.user) || ""}: choose your figure (character creation is closed in the sandbox)`;
    root.appendChild(panel);
    return panel;
  }
}
ChoiceFigure.MODULE = "choicefigure";

function install(lib) {
  lib.define("choicefigure.ChoiceFigure", ChoiceFigure);
}

module.exports = { install, ChoiceFigure };
