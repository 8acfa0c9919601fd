// The movie as the robot's hands: "CallMethod" for the page, the link to the engine, the wait for the
// class-path table (asked for with "DebugInfo:Const" every second) and for the game's first scene, then
// the ready handshake, sent once.
const { runCommand } = require("./commands");
const { BattleSkills } = require("./BattleSkills");
const { CODE_DEBUG_INFO_CONST } = require("./PacketCodes");
const { repeatEvery } = require("./timers");

const TICK_MS = 1000;

class Hook {
  constructor({ flash, client, link, robotId }) {
    this.flash = flash;
    this.client = client;
    this.link = link;
    this.robotId = robotId;
    this.ready = false;
    this.started = false;
    this._timer = null;
    this.ctx = {
      client,
      link,
      flash,
      skills: new BattleSkills(client, link),
      backpackFilter: new Map(),
      running: new Map(),
      astrology: null,
    };
  }

  start() {
    if (this.started) return;
    this.started = true;
    const ei = this.flash.externalInterface;
    if (ei && ei.available) ei.addCallback("CallMethod", (text) => this.callMethod(text));
    this.link.connect();
    this._timer = repeatEvery(TICK_MS, () => this._tick());
  }

  _tick() {
    if (!this.client.hasTable) {
      const ei = this.flash.externalInterface;
      if (ei && ei.available) ei.call("alert", "DebugInfo:Const");
      return;
    }
    if (!this.client.scene()) return;
    this._timer.stop();
    this.ready = true;
    this.link.ready(this.robotId, this.client.playerRecord() || {});
    this.ctx.skills.arm();
  }

  // The page's call: one command as JSON text. Always answers true.
  callMethod(text) {
    let command;
    try {
      command = typeof text === "string" ? JSON.parse(text) : text;
    } catch (e) {
      return true;
    }
    if (!command || typeof command !== "object") return true;
    const code = typeof command.cmd === "number" ? Math.trunc(command.cmd) : parseInt(command.cmd, 10);
    if (code === CODE_DEBUG_INFO_CONST) {  // the class-path table
      this.client.setTable(command.json);
      return true;
    }
    if (!this.client.hasTable) return true;
    runCommand(this.ctx, { ...command, cmd: code });
    return true;
  }
}

module.exports = { Hook };
