// Scenes, campaign maps, the army's walks and battles. A walk takes WALK_MS_PER_STEP of game time per
// step of distance; a battle runs in ticks of BATTLE_TICK_MS until the enemy falls, faster when the
// quick-slot skills are used. Both end with events on the game's dispatcher.
const { SceneType, CampaignType, NodeState, PosType, CAMPAIGNS, SKILLS } = require("./Templates");
const { fail, OK } = require("./Player");

const WALK_MS_PER_STEP = 600;
const BATTLE_TICK_MS = 1000;
const BATTLE_START_MS = 1000;

const Events = {
  SCENE_SWITCH: "sceneSwitch",
  CAMPAIGN_ENTER: "campaignEnter",
  CAMPAIGN_LEAVE: "campaignLeave",
  ARMY_ARRIVED: "armyArrived",
  NODE_CLEARED: "nodeCleared",
  CAMPAIGN_REPORT: "campaignReport",
  BATTLE_START: "battleStart",
  BATTLE_OVER: "battleOver",
  SKILL_PROMPT: "skillPrompt",
  ARMY_DEAD: "armyDead",
};

function layout(type) {
  const n = (id, kind, x, y) => ({ id, kind, x, y, state: NodeState.NORMAL });
  switch (type) {
    case CampaignType.SINGLE:
      return [n(1, PosType.START, 0, 0), n(2, PosType.MONSTER, 2, 0), n(3, PosType.MONSTER, 4, 1),
        n(4, PosType.MONSTER, 6, 0), n(5, PosType.BOSS, 8, 1)];
    case CampaignType.MAZE:
      return [n(1, PosType.START, 0, 0), n(2, PosType.MONSTER, 3, 0)];
    case CampaignType.WORLD_BOSS:
      return [n(1, PosType.START, 0, 0), n(2, PosType.BOSS, 4, 0)];
    case CampaignType.TEMPLE:
      return [n(1, PosType.START, 0, 0), n(2, PosType.TRAINING, 3, 2)];
    case CampaignType.MINE:
      return [n(1, PosType.START, 0, 0), n(2, PosType.MINE, 2, 2), n(3, PosType.MINE, 5, 1), n(4, PosType.MINE, 7, 3)];
    case CampaignType.BATTLEFIELD: {
      const nodes = [n(1, PosType.START, 0, 0), n(2, PosType.MINE, 4, 2), n(3, PosType.MINE, 5, 5),
        n(4, PosType.DELIVERY, 0, 2), n(5, PosType.DELIVERY, 9, 2)];
      nodes[3].team = 1;
      nodes[4].team = 2;
      return nodes;
    }
    case CampaignType.REALM:
      return [n(1, PosType.START, 0, 0), n(2, PosType.INTRUDER, 2, 1), n(3, PosType.INTRUDER, 3, 3),
        n(4, PosType.INTRUDER, 5, 1), n(5, PosType.INTRUDER, 6, 3), n(6, PosType.TREE, 8, 2)];
    default:
      return [n(1, PosType.START, 0, 0)];
  }
}

class Battle {
  constructor(world, options) {
    this.world = world;
    this.id = ++world._battleIds;
    this.kind = options.kind || "pve";
    this.started = false;
    this.skillBarReady = false;
    this.enemyHp = options.enemyHp || 100;
    this.heroSkillPoints = 0;
    this.heroWins = options.heroWins !== false;
    this.quickSlots = SKILLS.map((s) => ({ ...s, readyAt: 0 }));
    this.skillsUsed = 0;
    this.prompt = null;   // an open skill prompt: answer it for bonus damage
    this.over = false;
    this.onEnd = options.onEnd || (() => {});
  }

  canUse(slot) {
    const s = this.quickSlots[slot];
    return !!s && this.started && !this.over && s.readyAt <= this.world.clock.now() && this.heroSkillPoints >= s.cost;
  }

  useSkill(slot) {
    if (!this.canUse(slot)) return fail("skill");
    const s = this.quickSlots[slot];
    this.heroSkillPoints -= s.cost;
    s.readyAt = this.world.clock.now() + s.cooldown;
    this.enemyHp -= s.damage;
    this.skillsUsed += 1;
    if (s.cost > 0 && this.skillsUsed % 3 === 0) {
      this.prompt = { battleId: this.id, skillId: s.id };
      this.world.events.dispatchEvent(Events.SKILL_PROMPT, this.prompt);
    }
    return OK;
  }

  answerPrompt(battleId) {
    if (!this.prompt || this.prompt.battleId !== battleId) return fail("prompt");
    this.prompt = null;
    this.enemyHp -= 20;
    return OK;
  }

  _tick() {
    if (this.over) return;
    this.enemyHp -= 10;
    this.heroSkillPoints = Math.min(100, this.heroSkillPoints + 15);
    if (this.enemyHp <= 0) this._finish();
    else this.world.clock.after(BATTLE_TICK_MS, () => this._tick());
  }

  _finish() {
    this.over = true;
    const result = { battleId: this.id, win: this.heroWins, kind: this.kind };
    this.world._endBattle(this, result);
  }
}

class World {
  constructor(game) {
    this.game = game;
    this.clock = game.clock;
    this.events = game.events;
    this.scene = SceneType.LOGIN;
    this.map = null;
    this.battle = null;
    this.army = { nodeId: 0, moving: false, cargo: 0, dead: false };
    this._battleIds = 0;
    this._sceneBeforeBattle = SceneType.CASTLE;
  }

  setScene(scene) {
    const from = this.scene;
    this.scene = scene;
    this.events.dispatchEvent(Events.SCENE_SWITCH, { from, to: scene });
  }

  get campaignType() {
    return this.map ? this.map.type : -1;
  }

  inCastle() {
    return this.scene === SceneType.CASTLE;
  }

  onMap(type) {
    return this.scene === SceneType.CAMPAIGN && this.map && this.map.type === type;
  }

  enterCampaign(templateId) {
    const template = CAMPAIGNS.get(templateId);
    if (!template) return fail("noCampaign");
    if (!this.inCastle()) return fail("scene");
    if (this.game.player.grades < template.minLevel) return fail("level");
    if (template.stamina) {
      const paid = this.game.player.spendStamina(template.stamina);
      if (!paid.ok) return paid;
    }
    this.map = { templateId, type: template.type, template, nodes: layout(template.type) };
    this.army = { nodeId: 1, moving: false, cargo: 0, dead: false };
    this.setScene(SceneType.CAMPAIGN);
    this.events.dispatchEvent(Events.CAMPAIGN_ENTER, { templateId, type: template.type });
    return OK;
  }

  leaveCampaign() {
    if (!this.map) return fail("scene");
    const left = this.map;
    this.map = null;
    this.army = { nodeId: 0, moving: false, cargo: 0, dead: false };
    this.setScene(SceneType.CASTLE);
    this.events.dispatchEvent(Events.CAMPAIGN_LEAVE, { templateId: left.templateId, type: left.type });
    return OK;
  }

  node(id) {
    return this.map ? this.map.nodes.find((n) => n.id === id) : undefined;
  }

  armyNode() {
    return this.node(this.army.nodeId);
  }

  distance(a, b) {
    return Math.max(1, Math.abs(a.x - b.x) + Math.abs(a.y - b.y));
  }

  // The nearest node of a kind that is neither destroyed nor hidden (and of the team, for deliveries).
  nearest(kind, team) {
    if (!this.map) return undefined;
    const here = this.armyNode();
    let best;
    for (const n of this.map.nodes) {
      if (n.kind !== kind || n.state !== NodeState.NORMAL || (team && n.team !== team)) continue;
      if (!best || this.distance(here, n) < this.distance(here, best)) best = n;
    }
    return best;
  }

  moveArmy(nodeId) {
    if (this.scene !== SceneType.CAMPAIGN) return fail("scene");
    if (this.army.moving) return fail("moving");
    if (this.army.dead) return fail("dead");
    const target = this.node(nodeId);
    if (!target || target.state !== NodeState.NORMAL) return fail("node");
    const ms = target.id === this.army.nodeId ? 0 : this.distance(this.armyNode(), target) * WALK_MS_PER_STEP;
    this.army.moving = true;
    const map = this.map;
    this.clock.after(ms, () => {
      if (this.map !== map) return;
      this.army.moving = false;
      this.army.nodeId = target.id;
      this.events.dispatchEvent(Events.ARMY_ARRIVED, { nodeId: target.id, kind: target.kind });
      this.game.onArrive(target);
    });
    return { ok: true, ms };
  }

  clearNode(node) {
    node.state = NodeState.DESTROYED;
    this.events.dispatchEvent(Events.NODE_CLEARED, { nodeId: node.id, kind: node.kind });
  }

  startBattle(options) {
    if (this.battle) return fail("battle");
    this._sceneBeforeBattle = this.scene;
    const battle = new Battle(this, options);
    this.battle = battle;
    this.setScene(SceneType.BATTLE);
    this.events.dispatchEvent(Events.BATTLE_START, { battleId: battle.id, kind: battle.kind });
    this.clock.after(BATTLE_START_MS, () => {
      battle.started = true;
      battle.skillBarReady = true;
      this.clock.after(BATTLE_TICK_MS, () => battle._tick());
    });
    return { ok: true, battle };
  }

  _endBattle(battle, result) {
    this.battle = null;
    this.setScene(this._sceneBeforeBattle);
    battle.onEnd(result);
    this.events.dispatchEvent(Events.BATTLE_OVER, result);
  }
}

module.exports = { World, Battle, Events, WALK_MS_PER_STEP, BATTLE_TICK_MS };
