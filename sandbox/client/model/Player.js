// The character's figures. Stamina ("weary") regenerates by one point every STAMINA_REGEN_MS of game
// time up to its maximum; it is brought up to date on every read.
const { dayKey, timeText } = require("./GameClock");

const STAMINA_MAX = 200;
const STAMINA_REGEN_MS = 6 * 60 * 1000;

function fail(reason) {
  return { ok: false, reason };
}
const OK = Object.freeze({ ok: true });

class Player {
  constructor(clock, profile = {}) {
    this.clock = clock;
    this.userId = profile.userId || 0;
    this.nickName = profile.nickName || "";
    this.grades = profile.grades || 40;
    this.exp = 0;
    this.hp = 5000;
    this.maxHP = 5000;
    this.gold = profile.gold ?? 60000;
    this.point = profile.point ?? 300;        // diamonds
    this.strategy = 1200;                      // battle soul
    this.poputlation = 800;
    this.waterCrystal = 150;
    this.towerIndex = 0;                       // current maze floor
    this.towerMaxIndex = profile.towerMaxIndex ?? 12;
    this._weary = profile.weary ?? 120;
    this._wearyAt = clock.now();
  }

  get maxExp() {
    return 1000 + this.grades * 250;
  }

  get weary() {
    this._regenerate();
    return this._weary;
  }

  set weary(value) {
    this._regenerate();
    this._weary = Math.max(0, Math.min(STAMINA_MAX, value));
  }

  _regenerate() {
    const now = this.clock.now();
    if (this._weary >= STAMINA_MAX) {
      this._wearyAt = now;
      return;
    }
    const gained = Math.floor((now - this._wearyAt) / STAMINA_REGEN_MS);
    if (gained > 0) {
      this._weary = Math.min(STAMINA_MAX, this._weary + gained);
      this._wearyAt += gained * STAMINA_REGEN_MS;
    }
  }

  spendStamina(n) {
    if (this.weary < n) return fail("stamina");
    this.weary = this.weary - n;
    return OK;
  }

  spendGold(n) {
    if (this.gold < n) return fail("gold");
    this.gold -= n;
    return OK;
  }

  addExp(n) {
    this.exp += n;
    while (this.exp >= this.maxExp) {
      this.exp -= this.maxExp;
      this.grades += 1;
    }
  }

  get sysCurtime() {
    return timeText(this.clock.localTime());
  }

  today() {
    return dayKey(this.clock.localTime());
  }
}

module.exports = { Player, STAMINA_MAX, STAMINA_REGEN_MS, fail, OK };
