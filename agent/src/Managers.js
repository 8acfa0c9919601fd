// The two manager classes the movie offers by name to the game client it hosts.

class Events {
  constructor() {
    this._listeners = new Map();
  }
  addEventListener(type, fn) {
    if (!this._listeners.has(type)) this._listeners.set(type, new Set());
    this._listeners.get(type).add(fn);
  }
  removeEventListener(type, fn) {
    const set = this._listeners.get(type);
    if (set) set.delete(fn);
  }
  dispatchEvent(type, data) {
    for (const fn of [...(this._listeners.get(type) || [])]) fn({ type, data, target: this });
  }
}

// Sound switches and the settings panel for the page; the desktop timer sync for the game client.
class ExternalInterfaceManager extends Events {
  static create(flash) {
    ExternalInterfaceManager.instance = new ExternalInterfaceManager(flash);
    return ExternalInterfaceManager.instance;
  }

  constructor(flash) {
    super();
    this.flash = flash;
  }

  get _ei() {
    const ei = this.flash.externalInterface;
    return ei && ei.available ? ei : null;
  }

  setup() {
    const ei = this._ei;
    if (!ei) return;
    ei.addCallback("SetSoundOff", () => this.dispatchEvent(ExternalInterfaceManager.SOUND_OFF));
    ei.addCallback("SetSoundOn", () => this.dispatchEvent(ExternalInterfaceManager.SOUND_ON));
    ei.addCallback("PopSetPanel", () => this.dispatchEvent(ExternalInterfaceManager.SETTINGS_PANEL));
  }

  syncDesktopTime(totalSeconds) {
    const ei = this._ei;
    if (ei) ei.call("SyncDesktopTimer", String(totalSeconds));
  }
}
ExternalInterfaceManager.instance = null;
ExternalInterfaceManager.SOUND_ON = "SOUND_ON";
ExternalInterfaceManager.SOUND_OFF = "SOUND_OFF";
// The player's settings panel does not exist here; the request is raised for whoever draws one.
ExternalInterfaceManager.SETTINGS_PANEL = "SETTINGS_PANEL";

// Whether the movie runs inside the desktop program: the page answers "IsDesktop" with "SetIsDesktop".
class DesktopManager {
  static create(flash) {
    DesktopManager.Instance = new DesktopManager(flash);
    return DesktopManager.Instance;
  }

  constructor(flash) {
    this.flash = flash;
    this.isDesktop = false;
  }

  get desktopType() {
    return this.isDesktop ? 1 : 0;
  }

  checkIsDesktop() {
    const ei = this.flash.externalInterface;
    if (!ei || !ei.available) return;
    ei.addCallback("SetIsDesktop", () => {
      this.isDesktop = true;
    });
    ei.call("IsDesktop");
  }

  backToLogin() {
    const ei = this.flash.externalInterface;
    if (ei && ei.available) ei.call("WindowReturn");
  }
}
DesktopManager.Instance = null;

module.exports = { ExternalInterfaceManager, DesktopManager };
