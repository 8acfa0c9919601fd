// Automatic battle skills. Once armed, every switch to the battle scene (while switched on) waits every
// 0.5 s for the battle to start and its skill bar to exist, reads the 5 quick-slot skills, and then every
// 0.2 s uses one: the first of slots 3, 2, 1 that is ready and affordable, otherwise slot 0. A successful
// skill prompt is answered for the current battle. Leaving the battle scene stops the timers.

const { CODE_FIGHT_CONTROL_SETTING } = require("./PacketCodes");
const { repeatEvery } = require("./timers");

const WAIT_MS = 500;
const USE_MS = 200;
const PRIORITY = [3, 2, 1];

class BattleSkills {
  constructor(client, link) {
    this.client = client;
    this.link = link;
    this.on = false;
    this.armed = false;
    this._timer = null;
    this._slots = null;
  }

  setOn(on) {
    this.on = !!on;
    if (!this.on) this._stopTimers();
  }

  arm() {
    if (this.armed) return;
    try {
      const client = this.client;
      const events = client.mgr("NotificationManager");
      events.addEventListener(client.cls("SceneEvent").SWITCH, (e) => this._onSceneSwitch(e));
      events.addEventListener(client.cls("BattleNotic").SKILL_PROMPT, (e) => this._onPrompt(e));
      this.armed = true;
      if (client.isScene("BATTLE")) this._start();
    } catch (e) {
      this.link.diagnostic(`battle skills: ${e.message}`);
    }
  }

  _battleScene() {
    return this.client.cls("SceneType").BATTLE;
  }

  _onSceneSwitch(e) {
    const to = e && e.data ? e.data.to : null;
    if (to === this._battleScene()) this._start();
    else this._stopTimers();
  }

  _battle() {
    return this.client.mgr("BattleManager").battle;
  }

  _start() {
    this._stopTimers();
    if (!this.on) return;
    this._timer = repeatEvery(WAIT_MS, () => this._guard(() => {
      const battle = this._battle();
      if (!battle || !battle.started || !battle.skillBarReady) return;
      this._slots = (battle.quickSlots || []).slice(0, 5);
      this._timer.stop();
      this._timer = repeatEvery(USE_MS, () => this._guard(() => this._useOne()));
    }));
  }

  // The slot to use now: slots 3, 2, 1 in that order when ready and affordable, otherwise slot 0.
  static choose(battle, now) {
    const slots = battle.quickSlots || [];
    for (const i of PRIORITY) {
      const s = slots[i];
      if (s && Number(s.readyAt || 0) <= now && Number(battle.heroSkillPoints) >= Number(s.cost)) return i;
    }
    return 0;
  }

  _useOne() {
    const battle = this._battle();
    if (!battle || !this.on) return this._stopTimers();
    const slot = BattleSkills.choose(battle, Date.now());
    if (typeof battle.canUse !== "function" || battle.canUse(slot)) {
      this.client.mgr("BattleSocketOuterManager").sendUseSkill(slot);
    }
  }

  _onPrompt(e) {
    if (!this.on) return;
    this._guard(() => {
      const battle = this._battle();
      if (battle) this.client.mgr("BattleSocketOuterManager").sendAnswerPrompt(battle.id);
    });
  }

  _guard(fn) {
    try {
      fn();
    } catch (e) {
      this.link.diagnostic(`battle skills: ${e.message}`);
    }
  }

  _stopTimers() {
    if (this._timer) this._timer.stop();
    this._timer = null;
  }
}

function switchSkills(ctx, command, act) {
  const v = command.isOn;
  ctx.skills.setOn(v === 1 || v === true);
  act.finish();
}

module.exports = { BattleSkills, handlers: { [CODE_FIGHT_CONTROL_SETTING]: switchSkills } };
