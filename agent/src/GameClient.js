// The running game client as the movie reaches it: classes are looked up by role name through the
// class-path table that the desktop program sends, in the application domain the client was loaded into.
// Nothing here names the client's classes itself.

const TABLE_MISSING = "class-path table missing";

class GameClient {
  constructor() {
    this.domain = null;
    this.table = null;
  }

  setDomain(domain) {
    this.domain = domain;
  }

  // Stores the class-path table; an absent or empty table is ignored.
  setTable(table) {
    if (!table || typeof table !== "object" || Array.isArray(table) || !Object.keys(table).length) return false;
    this.table = { ...table };
    return true;
  }

  get hasTable() {
    return !!this.table;
  }

  // The class of a role; throws when the table, the domain or the class is missing.
  cls(role) {
    if (!this.table) throw new Error(TABLE_MISSING);
    const path = this.table[role];
    if (!path) throw new ReferenceError(`no class path for ${role}`);
    if (!this.domain) throw new ReferenceError(`game client not loaded: ${role}`);
    return this.domain.getDefinition(path);
  }

  // The single object of a manager class.
  mgr(role) {
    const c = this.cls(role);
    return c.Instance || c.instance;
  }

  // The current scene's name, or null while there is none (or no game client).
  scene() {
    try {
      return this.mgr("SceneManager").currentScene || null;
    } catch (e) {
      return null;
    }
  }

  sceneName() {
    return this.scene() || "no scene";
  }

  campaignType() {
    try {
      const t = this.mgr("SceneManager").campaignType;
      return typeof t === "number" ? t : -1;
    } catch (e) {
      return -1;
    }
  }

  isScene(key) {
    const scene = this.scene();
    return !!scene && scene === this.cls("SceneType")[key];
  }

  inCastle() {
    return this.isScene("CASTLE");
  }

  // On a campaign map of the given type (a key of the campaign template constants).
  onMap(typeKey) {
    return this.isScene("CAMPAIGN") && this.campaignType() === this.cls("CampaignTemplate")[typeKey];
  }

  onAnyMap() {
    return this.isScene("CAMPAIGN") || this.campaignType() !== -1;
  }

  // The first campaign of a type, or null.
  campaignOfType(typeKey) {
    const list = this.mgr("TempleteManager").campaignsOfType(this.cls("CampaignTemplate")[typeKey]) || [];
    return list.length ? list[0] : null;
  }

  // Listens for a game event; returns the function that stops listening.
  listen(type, fn) {
    const events = this.mgr("NotificationManager");
    events.addEventListener(type, fn);
    return () => events.removeEventListener(type, fn);
  }

  event(key) {
    return this.cls("NotificationEvent")[key];
  }

  // The player record as the engine reads it, or null when the client cannot give it.
  playerRecord() {
    try {
      const info = this.mgr("PlayerManager").playerInfo;
      const resources = this.mgr("ResourceManager");
      const army = this.mgr("ArmyManager");
      return {
        userId: Number(info.userId) || 0,
        nickName: String(info.nickName ?? ""),
        weary: Number(info.weary) || 0,
        point: Number(info.point) || 0,
        strategy: Number(info.strategy) || 0,
        sysCurtime: String(info.sysCurtime ?? ""),
        grades: Number(info.grades) || 0,
        exp: Number(info.exp) || 0,
        maxExp: Number(info.maxExp) || 0,
        hp: Number(info.hp) || 0,
        maxHP: Number(info.maxHP) || 0,
        gold: Number(resources.gold) || 0,
        poputlation: Number(resources.poputlation) || 0,
        waterCrystal: Number(resources.waterCrystal) || 0,
        active: Number(this.mgr("DayGuideManager").active) || 0,
        towerIndex: Number(army.towerIndex) || 0,
        towerMaxIndx: Number(army.towerMaxIndex) || 0,
      };
    } catch (e) {
      return null;
    }
  }

  // Every chat message the client holds, as {channel, Message}.
  chatMessages() {
    try {
      return (this.mgr("ChatManager").messages || []).map((m) => ({ channel: m.channel, Message: String(m.Message ?? "") }));
    } catch (e) {
      return [];
    }
  }
}

module.exports = { GameClient };
