// The injected movie: does what the game's loading movie does (configuration, character list, login,
// game client start), then hands over to the hook that serves the robot.
const T = require("./texts");
const { parseXml } = require("./Xml");
const { GameConfig } = require("./GameConfig");
const { WebService } = require("./WebService");
const { publicKeyFromBase64, encryptLogin } = require("./LoginCipher");
const { LocalLink, linkPortOf, linkSecretOf } = require("./LocalLink");
const { GameClient } = require("./GameClient");
const { Hook } = require("./Hook");
const { Screen } = require("./Screen");
const { ExternalInterfaceManager, DesktopManager } = require("./Managers");

const RETURN_DELAY_MS = 3000;
const CORE_ATTEMPTS = 5;
const CORE_LOAD_ERRORS = 3;
const CORE_LIBRARY = "2.png";
const REGISTRATION_LIBRARY = "1.png";
const MAIN_LOADING_LIBRARY = "mainloading.png";
const CHECKSUM_LIST = "resouececheck.norr";
const ENTRY_CLASS = "yishi.lunch.Yishi";
const STARTUP_LOADER_CLASS = "yishi.lunch.StartupResourceLoaderII";
const CORE_COMPLETE = "coreSetupLoadComplete";
const ENTRY_MODE = 2;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The temporary password of one login: a number below 10000000 from the platform's secure generator.
function drawTempPassword() {
  const c = globalThis.crypto;
  if (c && typeof c.getRandomValues === "function") {
    return String(c.getRandomValues(new Uint32Array(1))[0] % 10000000);
  }
  return String(Math.floor(Math.random() * 10000000));
}

// The account record from the flashvars; a missing or empty value keeps the default.
function accountFromFlashvars(parameters) {
  const p = parameters || {};
  const text = (name, fallback = "") => (typeof p[name] === "string" && p[name] !== "" ? p[name] : fallback);
  return {
    site: text("site"),
    user: text("user"),
    password: text("key"),
    userId: 0,
    p2: text("p2"),
    rid: text("rid"),
    rrid: text("readyId"),
    RSAkey: null,
    tempPassword: "",
  };
}

function configAddress(parameters) {
  const c = parameters && typeof parameters.config === "string" ? parameters.config : "";
  return c.length > 1 ? c : "config.xml";
}

// The robot id of "readyId": the decimal number it starts with, or 0 (no position) when there is none or
// it does not fit 32 bits; the engine reads an id it cannot take as an int as position 1.
function robotIdOf(readyId) {
  const n = parseInt(readyId, 10);
  return Number.isSafeInteger(n) && Math.abs(n) <= 0x7fffffff ? n + 0 : 0;
}

class Movie {
  constructor(flash) {
    this.flash = flash;
    this.screen = new Screen(flash.stage);
    this.client = new GameClient();
    this.link = new LocalLink(flash, linkPortOf(flash.parameters), linkSecretOf(flash.parameters));
    this.hook = null;
    this.state = "loading";
    this.account = null;
    this.config = null;
    this.site = null;
    this.service = null;
    this.checksums = new Map();
    this.externalInterfaceManager = ExternalInterfaceManager.create(flash);
    this.desktopManager = DesktopManager.create(flash);
    this.externalInterfaceManager.setup();
    this.desktopManager.checkIsDesktop();
  }

  // Calls a page function when the page interface is there.
  page(name, ...args) {
    const ei = this.flash.externalInterface;
    if (!ei || !ei.available) return undefined;
    try {
      return ei.call(name, ...args);
    } catch (e) {
      return undefined;
    }
  }

  // Shows a text the movie stops on. The page hears it too (its "alert"), so the host can tell a movie
  // that gave up from one still at work and load the page again.
  showFailure(text) {
    this.screen.show(text);
    this.page("alert", text);
  }

  fail(text) {
    this.state = "failed";
    this.showFailure(text);
    return false;
  }

  // Opens an address in the page's own window.
  navigate(url) {
    const element = this.flash.stage && this.flash.stage.element;
    const win = element && element.ownerDocument && element.ownerDocument.defaultView;
    if (win && url) win.location.href = url;
  }

  // Shows `text` and goes back to the site's start page three seconds later.
  returnToStart(text, startPage) {
    this.state = "failed";
    this.showFailure(text);
    setTimeout(() => {
      this.page("setAllowLeave");
      this.navigate(startPage);
    }, RETURN_DELAY_MS);
    return false;
  }

  async start() {
    const flash = this.flash;
    this.page("isSafeFlash", String(flash.version || "").split(" ")[1] || "");
    if (flash.stage) {
      flash.stage.align = "TL";
      flash.stage.scaleMode = "noScale";
    }
    this.account = accountFromFlashvars(flash.parameters);
    if (!(await this.loadConfig())) return false;
    this.site = this.config.siteEntry(this.account.site);
    if (this.site) this.page("SetTitleText", this.site.CLIENT_LOGIN_NAME);
    this.page("SetVerText", this.config.VERSION);
    if (!this.site) return this.returnToStart(T.NO_SITE + this.account.site + T.RETURN_SUFFIX, this.config.defaultStartPage);
    this.account.RSAkey = publicKeyFromBase64(this.site.modulus, this.site.exponent);
    this.service = new WebService(flash, this.config.REQUEST_PATH);

    let characters;
    try {
      characters = await this.service.selectList(this.account.user, this.account.site);
    } catch (e) {
      return this.fail(T.SELECT_LIST_FAIL);
    }
    this.account.userId = characters.userId;
    this.active = characters.active;

    const answer = await this.login();
    if (!answer) return false;
    await this.afterLogin(answer);
    if (this.active) await this.startGame();
    else await this.createCharacter();
    this.startHook();
    return true;
  }

  async loadConfig() {
    let doc = null;
    try {
      const res = await this.flash.loadURL(`${configAddress(this.flash.parameters)}?rnd=${Math.random()}`);
      if (res && !(res.status >= 400)) doc = parseXml(res.text);
    } catch (e) {
      doc = null;
    }
    this.config = doc ? GameConfig.from(doc) : null;
    return this.config ? true : this.fail(T.CONFIG_FAIL);
  }

  // Logs in, waiting in the login queue as long as the service queues; the success answer, or null.
  async login() {
    const account = this.account;
    for (;;) {
      account.tempPassword = drawTempPassword();
      let answer;
      try {
        if (!account.RSAkey) throw new Error("no login key");
        const p = encryptLogin(account.RSAkey, account);
        answer = await this.service.login({ p, site: account.site, p2: account.p2, client: this.desktopManager.isDesktop });
      } catch (e) {
        answer = { message: null };
      }
      const message = answer.message;
      if (message !== null && message !== undefined && message.includes("|")) {
        const [position, minutes] = message.split("|");
        this.state = "queued";
        this.screen.show(T.queueText(position, minutes));
        await sleep(T.queueRetryMs(Number(position) || 0));
        continue;
      }
      if (message !== null && message !== undefined && Number(answer.userId) !== 0 && answer.value !== "false") {
        return answer;
      }
      this.returnToStart(T.loginErrorText(message ?? "error"), this.site.SITE);
      return null;
    }
  }

  async afterLogin(answer) {
    this.state = "loggedIn";
    this.account.userId = Number(answer.userId) || this.account.userId;
    this.config.setGameServer(answer.Address || "", answer.Port || "");
    if (typeof this.flash.loadPolicyFile === "function") {
      this.flash.loadPolicyFile(`xmlsocket://${answer.Address}:843`);
    }
    this.screen.show("");
    this.screen.showLoading();
    try {
      const res = await this.flash.loadURL(this.config.ResourcePath + CHECKSUM_LIST);
      for (const line of String((res && res.text) || "").split(/\r?\n/)) {
        const m = /^([0-9a-fA-F]{32})\s+(\S.*)$/.exec(line.trim());
        if (m) this.checksums.set(m[2].trim(), m[1].toLowerCase());
      }
    } catch (e) {
      // without the list every resource is taken as it comes
    }
  }

  // A view of an application domain for the game's modules, which expect the loader's "lib".
  libView(domain) {
    return { flash: this.flash, getDefinition: (path) => domain.getDefinition(path) };
  }

  async startGame() {
    this.page("setSelfAdapting");
    try {
      const domain = this.flash.createDomain();
      await domain.loadLibrary(this.config.ResourcePath + MAIN_LOADING_LIBRARY);
      const MainLoading = domain.getDefinition("mainloading.MainLoading");
      await new MainLoading(this.libView(domain)).start((percent) => this.screen.setProgress(percent));
    } catch (e) {
      // the main loading module only shows progress; the game starts without it
    }
    return this.loadCore();
  }

  coreAddress(loadErrors) {
    const base = loadErrors > 0 && this.config.Backup_ResourcePath ? this.config.Backup_ResourcePath
      : this.config.ResourcePath;
    return base + CORE_LIBRARY;
  }

  // Loads the core library and starts the entry class: up to 5 attempts, giving up after 3 load errors.
  async loadCore() {
    let loadErrors = 0;
    for (let attempt = 1; attempt <= CORE_ATTEMPTS; ++attempt) {
      const domain = this.flash.createDomain();
      try {
        await domain.loadLibrary(this.coreAddress(loadErrors));
      } catch (e) {
        if (++loadErrors >= CORE_LOAD_ERRORS) break;
        continue;
      }
      let loader = null;
      try {
        loader = domain.getDefinition(STARTUP_LOADER_CLASS);
        const Entry = domain.getDefinition(ENTRY_CLASS);
        loader.Instance.addEventListener(CORE_COMPLETE, () => this.screen.closeLoading());
        this.client.setDomain(domain);
        this.game = new Entry();
        this.game.setup(this.config, this.account, ENTRY_MODE);
        this.state = "started";
        return true;
      } catch (e) {
        this.client.setDomain(null);
        try {
          if (loader) loader.Instance.clearCoreCache();
        } catch (ignored) {
          // nothing saved to discard
        }
        this.service.errorLog(this.account.userId, T.CORE_RETRY_LOG + (e && e.message ? e.message : String(e)));
      }
    }
    return this.fail(T.NO_RESOURCE);
  }

  // An account without an active character opens the game's character creation; a partner account
  // (with "rid") goes the same way, its record carrying the partner identifier for the activation.
  async createCharacter() {
    this.screen.closeLoading();
    try {
      const domain = this.flash.createDomain();
      await domain.loadLibrary(this.config.ResourcePath + REGISTRATION_LIBRARY);
      const ChoiceFigure = domain.getDefinition("choicefigure.ChoiceFigure");
      new ChoiceFigure(this.libView(domain)).show(this.account);
      this.state = "creating";
    } catch (e) {
      this.fail(T.NO_RESOURCE);
    }
  }

  startHook() {
    this.hook = new Hook({ flash: this.flash, client: this.client, link: this.link,
      robotId: robotIdOf(this.account.rrid) });
    this.hook.start();
  }
}

module.exports = { Movie, accountFromFlashvars, configAddress, robotIdOf };
