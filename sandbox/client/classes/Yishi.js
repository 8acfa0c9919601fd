// The game's entry class and its start-up loader. setup(config, account, mode) starts the game for the
// logged-in account: it makes the character's game model, shows a small status panel on the stage, and
// after the start-up time switches to the castle, when the loader raises "coreSetupLoadComplete".
const { session } = require("./Session");
const { EventDispatcher } = require("../model/EventDispatcher");
const { Game, profileFor, GameEvents } = require("../model/Game");
const { TimerClock } = require("../model/GameClock");
const { SceneType } = require("../model/Templates");

const START_UP_MS = 1500;

class StartupResourceLoaderII extends EventDispatcher {
  static get Instance() {
    if (!this._instance) this._instance = new StartupResourceLoaderII();
    return this._instance;
  }
  constructor() {
    super();
    this.coreCacheCleared = 0;
  }
  // Forgets the locally saved copy of the core library (the sandbox keeps none; counted for tests).
  clearCoreCache() {
    this.coreCacheCleared += 1;
  }
}
StartupResourceLoaderII.CORE_SETUP_LOAD_COMPLETE = "coreSetupLoadComplete";

function requestPathOf(config) {
  if (!config) return "";
  if (typeof config.querySelector === "function") {
    const item = config.querySelector("REQUEST_PATH");
    return (item && item.getAttribute("value")) || "";
  }
  return config.requestPath || config.REQUEST_PATH || "";
}

class Yishi {
  constructor(config, account, mode) {
    this.game = null;
    if (account) this.setup(config, account, mode);
  }

  // `clock` is for tests (a ManualClock); the game runs on the page's timers otherwise.
  setup(config, account, mode, clock) {
    const useClock = clock || new TimerClock();
    const userId = Number(account && account.userId) || 0;
    const profile = profileFor(userId, (account && (account.nickName || account.user)) || "");
    this.config = config;
    this.account = account;
    this.mode = mode;
    this.game = new Game(useClock, profile, session.events);
    session.game = this.game;
    this._fetchNickName(config, account);
    this._fetchGameClock(config, useClock);
    this._drawPanel();
    useClock.after(START_UP_MS, () => {
      this.game.world.setScene(SceneType.CASTLE);
      StartupResourceLoaderII.Instance.dispatchEvent(StartupResourceLoaderII.CORE_SETUP_LOAD_COMPLETE, {});
    });
    return this.game;
  }

  // A request to the game's web service: the answer's text, or null when there is none. `config` may be
  // the parsed configuration document (its REQUEST_PATH item) or a plain object with
  // "requestPath"/"REQUEST_PATH".
  _service(config, name, query) {
    const lib = session.lib;
    const requestPath = requestPathOf(config);
    if (!lib || !lib.flash || !lib.flash.loadURL || !requestPath) return Promise.resolve(null);
    return lib.flash.loadURL(`${requestPath}${name}?${query}`).then((res) => (res && res.text) || null, () => null);
  }

  // The character's name comes from the web service's character list.
  _fetchNickName(config, account) {
    if (!account || !account.user) return;
    const query = `username=${encodeURIComponent(account.user)}&site=${encodeURIComponent(account.site || "")}`;
    this._service(config, "loginselectlist", query).then((text) => {
      const m = /NickName="([^"]*)"/.exec(text || "");
      if (m && this.game) this.game.player.nickName = m[1].replace(/&amp;/g, "&").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"").replace(/&#39;/g, "'");
    });
  }

  // The game's hours follow the zone offset that the web service names ("gameclock": the server's local
  // time, shifted by its clock options), which is the local time the robots read; until it answers, the
  // page's own zone counts.
  _fetchGameClock(config, clock) {
    this._service(config, "gameclock", `rnd=${Math.random()}`).then((text) => {
      const m = /zoneOffset="(-?\d+)"/.exec(text || "");
      if (m) clock.setZoneOffset(Number(m[1]) * 1000);
    });
  }

  _drawPanel() {
    const root = session.lib && session.lib.flash && session.lib.flash.stage && session.lib.flash.stage.root;
    if (!root || !root.ownerDocument) return;
    const panel = root.ownerDocument.createElement("div");
    panel.style.cssText = "font:13px sans-serif;color:#e8e4d8;padding:12px";
    root.appendChild(panel);
    const draw = () => {
      const game = this.game;
      const p = game.player;
      panel.textContent = `${p.nickName} · ${game.world.scene} · stamina ${p.weary} · gold ${p.gold} · diamonds ${p.point}`;
    };
    draw();
    for (const type of [GameEvents.SCENE_SWITCH, GameEvents.BATTLE_OVER, GameEvents.LEVY_DONE]) {
      session.events.addEventListener(type, draw);
    }
  }
}

module.exports = { Yishi, StartupResourceLoaderII };
