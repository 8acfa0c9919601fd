// The sandbox game's rules, one object per logged-in character. Every action checks its conditions and
// answers { ok: true } or { ok: false, reason }; actions that take game time end with an event on
// game.events (names in GameEvents). Nothing here knows about the movie or the class paths.
const { EventDispatcher } = require("./EventDispatcher");
const { Player, fail, OK } = require("./Player");
const { World, Events: WorldEvents } = require("./World");
const T = require("./Templates");
const Schedule = require("./Schedule");

const HOUR = 3600 * 1000;
const ACTIVE_REWARD_LEVELS = [20, 40, 60, 80];
const LEVIES_PER_DAY = 5;
const ARENA_CHALLENGES_PER_DAY = 15;
const MULTI_BATTLES_PER_DAY = 10;
const BATTLEFIELD_BATTLES_PER_DAY = 2;
const BATTLEFIELD_MS = 5 * 60 * 1000;
const MOPUP_MS = 10000;
const MOPUP_MIN_GOLD = 5000;
const MOPUP_FEE = 1000;
const MAZE_FLOOR_MS = 1000;
const PRAYER_CONTRIBUTION = 50;
const REALM_TREE_HARVESTS = 3;
const MINE_QUEST_NEED = 3;
const STAR_BAG_SIZE = 16;
const FarmOp = { WEED: 1, PEST: 2, REVIVE: 3, HARVEST: 4, STEAL: 5 };
const ChatChannel = { WORLD: 1, GUILD: 2, PRIVATE: 3, SYSTEM: 4 };

const GameEvents = {
  ...WorldEvents,
  SIGNED_IN: "signedIn",
  ACTIVE_REWARD: "activeReward",
  LEVY_DONE: "levyDone",
  ARENA_CARDS: "arenaCards",
  ARENA_DONE: "arenaDone",
  ROOM_ENTERED: "roomEntered",
  ROOM_BATTLE_OVER: "roomBattleOver",
  MOPUP_OVER: "mopupOver",
  MAZE_MOPUP_OVER: "mazeMopupOver",
  FRAME_OPENED: "frameOpened",
  FRAME_CLOSED: "frameClosed",
  PRAYED: "prayed",
  DONATED: "donated",
  TRAINING: "training",
  ORE_COLLECTED: "oreCollected",
  QUEST_REWARDED: "questRewarded",
  CHAT_MESSAGE: "chatMessage",
  STAR_PICKED: "starPicked",
  BATTLEFIELD_LIST_UPDATE: "battlefieldListUpdate",
  BATTLEFIELD_REPORT: "battlefieldReport",
  FARM_CHANGED: "farmChanged",
  GOODS_CHANGED: "goodsChanged",
};

// A small seeded generator, so a character's luck is the same in every run.
function randomSource(seed) {
  let a = seed >>> 0 || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The demo characters differ where the rules branch: demo4 has no guild, demo5's altar is level 0.
function profileFor(userId, nickName) {
  const p = { userId, nickName, guild: { name: "北境同盟", altarLevel: 2, contribution: 400 }, newestCampaign: 1104 };
  if (userId === 10004) p.guild = null;
  if (userId === 10005) p.guild = { name: "南海之盟", altarLevel: 0, contribution: 100 };
  return p;
}

class Game {
  constructor(clock, profile = {}, events = new EventDispatcher()) {
    this.clock = clock;
    this.events = events;
    this.random = randomSource(profile.userId || 7);
    this.player = new Player(clock, profile);
    this.world = new World(this);
    this.manualPlay = false;
    this.newestCampaign = profile.newestCampaign || 1104;
    this.daily = { day: "", signed: false, active: 0, rewards: [false, false, false, false], levies: 0,
      arena: 0, multi: 0, battlefield: 0, prayers: 0, realmHarvests: 0, ownTreeCharged: false,
      friendTrees: new Set(), stolen: new Set() };
    this.arena = { heroes: [{ id: 1, level: 38 }, { id: 2, level: 45 }, { id: 3, level: 31 }, { id: 4, level: 40 },
      { id: 5, level: 52 }], cards: null };
    this.room = { list: false, current: null, searches: 0 };
    this.mopup = null;
    this.guild = profile.guild ? { ...profile.guild } : null;
    this.openFrames = new Set();
    this.training = null;
    this.quests = [
      { id: 1, templateId: 55, accepted: true, completed: false, rewarded: false, progress: 0 },
      { id: 2, templateId: 3, accepted: true, completed: true, rewarded: false, progress: 0 },
      { id: 3, templateId: 4, accepted: false, completed: false, rewarded: false, progress: 0 },
    ];
    this.bounties = [{ id: 1, accepted: true, completed: false, rewarded: false }];
    this.chat = [{ channel: ChatChannel.SYSTEM, Message: "欢迎来到北境", from: "" }];
    this.star = { astrologer: 0, picked: [], bag: [] };
    this.battlefield = null;
    this.goods = [];
    this._nextGoodsPos = 1;
    for (const [templateId, kind, grade] of [[10001, 1, 1], [10002, 1, 3], [20001, 2, 1], [21001, 3, 2],
      [30001, 4, 1], [10003, 1, 2]]) this.addGoods(templateId, kind, grade);
    this.farm = this._newFarm();
  }

  // ---- calendar ---------------------------------------------------------------------------------
  today() {
    const day = this.player.today();
    if (this.daily.day !== day) {
      Object.assign(this.daily, { day, signed: false, active: 0, rewards: [false, false, false, false], levies: 0,
        arena: 0, multi: 0, battlefield: 0, prayers: 0, realmHarvests: 0, ownTreeCharged: false,
        friendTrees: new Set(), stolen: new Set() });
    }
    return this.daily;
  }

  addActive(n) {
    this.today().active += n;
  }

  // ---- day guide and levy -----------------------------------------------------------------------
  hasSigned() {
    return this.today().signed;
  }

  signIn() {
    const d = this.today();
    if (d.signed) return fail("signed");
    d.signed = true;
    this.player.gold += 2000;
    this.addActive(10);
    this.events.dispatchEvent(GameEvents.SIGNED_IN, { day: d.day });
    return OK;
  }

  activeRewardLevels() {
    const d = this.today();
    return ACTIVE_REWARD_LEVELS.map((need, index) => ({
      index, need, collected: d.rewards[index], canCollect: !d.rewards[index] && d.active >= need,
    }));
  }

  canAward() {
    return this.activeRewardLevels().some((l) => l.canCollect);
  }

  collectActiveReward(index) {
    const level = this.activeRewardLevels()[index];
    if (!level) return fail("level");
    if (!level.canCollect) return fail(level.collected ? "collected" : "active");
    this.today().rewards[index] = true;
    this.player.gold += 1000 * (index + 1);
    this.player.point += 5 * (index + 1);
    this.events.dispatchEvent(GameEvents.ACTIVE_REWARD, { index });
    return OK;
  }

  leviesLeft() {
    return LEVIES_PER_DAY - this.today().levies;
  }

  levy() {
    if (this.leviesLeft() <= 0) return fail("levyCount");
    this.today().levies += 1;
    const gold = 1500 + this.player.grades * 50;
    this.player.gold += gold;
    this.addActive(5);
    this.events.dispatchEvent(GameEvents.LEVY_DONE, { gold });
    return OK;
  }

  // ---- frames (game windows) ------------------------------------------------------------------
  openFrame(name, delay = 500) {
    this.clock.after(delay, () => {
      this.openFrames.add(name);
      this.events.dispatchEvent(GameEvents.FRAME_OPENED, { name });
    });
    return OK;
  }

  closeFrame(name) {
    if (!this.openFrames.delete(name)) return fail("frame");
    this.events.dispatchEvent(GameEvents.FRAME_CLOSED, { name });
    return OK;
  }

  // ---- single arena ----------------------------------------------------------------------------
  arenaAvailable() {
    return this.player.grades >= 10;
  }

  arenaChallengesLeft() {
    return ARENA_CHALLENGES_PER_DAY - this.today().arena;
  }

  challengeArena(heroIndex) {
    if (!this.world.inCastle()) return fail("scene");
    if (!this.arenaAvailable()) return fail("level");
    if (this.arenaChallengesLeft() <= 0) return fail("count");
    const hero = this.arena.heroes[heroIndex];
    if (!hero) return fail("target");
    this.today().arena += 1;
    return this.world.startBattle({
      kind: "arena",
      heroWins: hero.level <= this.player.grades + 5,
      onEnd: (r) => {
        this.addActive(5);
        this.arena.cards = { battleId: r.battleId, win: r.win, cards: [300, 500, 800, 1200, 2000] };
        this.events.dispatchEvent(GameEvents.ARENA_CARDS, { battleId: r.battleId, win: r.win });
      },
    });
  }

  takeArenaCard(index) {
    if (!this.arena.cards) return fail("cards");
    const gold = this.arena.cards.cards[index % 5] * (this.arena.cards.win ? 2 : 1);
    this.arena.cards = null;
    this.player.gold += gold;
    this.events.dispatchEvent(GameEvents.ARENA_DONE, { gold });
    return OK;
  }

  // ---- multi-player arena (rooms) ----------------------------------------------------------------
  multiBattlesLeft() {
    return MULTI_BATTLES_PER_DAY - this.today().multi;
  }

  openRoomList() {
    if (!this.world.inCastle()) return fail("scene");
    this.world.setScene(T.SceneType.ROOM_LIST);
    this.openFrames.add("pvproomlist.PVPRoomListFrame");
    this.events.dispatchEvent(GameEvents.FRAME_OPENED, { name: "pvproomlist.PVPRoomListFrame" });
    return OK;
  }

  searchRoom() {
    if (this.world.scene !== T.SceneType.ROOM_LIST) return fail("scene");
    this.room.searches += 1;
    const own = this.room.searches % 2 === 1;
    this.clock.after(1000, () => {
      if (this.world.scene !== T.SceneType.ROOM_LIST) return;
      this.room.current = { id: 100 + this.room.searches, ownerId: own ? this.player.userId : 99, ready: false };
      this.openFrames.delete("pvproomlist.PVPRoomListFrame");
      this.world.setScene(T.SceneType.ROOM);
      this.events.dispatchEvent(GameEvents.ROOM_ENTERED, { ...this.room.current });
    });
    return OK;
  }

  isRoomOwner() {
    return !!this.room.current && this.room.current.ownerId === this.player.userId;
  }

  startRoomBattle() {
    if (this.world.scene !== T.SceneType.ROOM || !this.isRoomOwner()) return fail("scene");
    if (this.multiBattlesLeft() <= 0) return fail("count");
    return this._roomBattle();
  }

  roomReady() {
    if (this.world.scene !== T.SceneType.ROOM || this.isRoomOwner()) return fail("scene");
    if (this.multiBattlesLeft() <= 0) return fail("count");
    this.room.current.ready = true;
    this.clock.after(2000, () => {
      if (this.world.scene === T.SceneType.ROOM && this.room.current && this.room.current.ready) this._roomBattle();
    });
    return OK;
  }

  _roomBattle() {
    this.today().multi += 1;
    this.room.current.ready = false;
    return this.world.startBattle({
      kind: "pvp",
      onEnd: (r) => {
        this.player.gold += 1500;
        this.addActive(5);
        this.events.dispatchEvent(GameEvents.ROOM_BATTLE_OVER, r);
      },
    });
  }

  leaveRoom() {
    if (this.world.scene !== T.SceneType.ROOM) return fail("scene");
    this.room.current = null;
    this.world.setScene(T.SceneType.CASTLE);
    return OK;
  }

  closeRoomList() {
    if (this.world.scene !== T.SceneType.ROOM_LIST) return fail("scene");
    this.openFrames.delete("pvproomlist.PVPRoomListFrame");
    this.world.setScene(T.SceneType.CASTLE);
    return OK;
  }

  // ---- campaigns: entering, arriving, reports -----------------------------------------------------
  enterCampaign(templateId) {
    const template = T.CAMPAIGNS.get(templateId);
    if (!template) return fail("noCampaign");
    if (template.type === T.CampaignType.SINGLE && templateId > this.newestCampaign) return fail("locked");
    if (template.type === T.CampaignType.WORLD_BOSS && !this.worldBossRunning()) return fail("bossClosed");
    if (template.type === T.CampaignType.REALM && !this.guild) return fail("noGuild");
    if (template.type === T.CampaignType.TEMPLE && !this.templeAvailable()) return fail("noTemple");
    if (template.type === T.CampaignType.BATTLEFIELD) {
      if (!this.battlefieldOpen()) return fail("closed");
      if (this.battlefieldBattlesLeft() <= 0) return fail("count");
    }
    const entered = this.world.enterCampaign(templateId);
    if (!entered.ok) return entered;
    if (template.type === T.CampaignType.BATTLEFIELD) this._startBattlefield();
    if (template.type === T.CampaignType.WORLD_BOSS) this._endBossLater(this.world.map);
    return entered;
  }

  leaveCampaign() {
    this.training = null;
    if (this.battlefield && this.battlefield.timer) this.clock.cancel(this.battlefield.timer);
    this.battlefield = null;
    return this.world.leaveCampaign();
  }

  // Called by the world when the army reaches a node.
  onArrive(node) {
    const map = this.world.map;
    const P = T.PosType;
    switch (node.kind) {
      case P.CHEST:
        this.player.gold += 500;
        this.world.clearNode(node);
        break;
      case P.MONSTER:
      case P.BOSS:
      case P.INTRUDER:
        this._fight(map, node);
        break;
      case P.MINE:
        if (map.type === T.CampaignType.MINE) this._collectOre(node);
        if (map.type === T.CampaignType.BATTLEFIELD) this.clock.after(1000, () => { this.world.army.cargo = 1; });
        break;
      case P.DELIVERY:
        if (this.battlefield && node.team === this.battlefield.team && this.world.army.cargo > 0) {
          this.world.army.cargo = 0;
          this.battlefield.score += 1;
        }
        break;
      case P.TRAINING:
        this._startTraining();
        break;
      default:
        break;
    }
  }

  _fight(map, node) {
    const type = map.type;
    const floor = this.player.towerIndex + 1;
    const heroWins = type !== T.CampaignType.MAZE || floor <= Math.floor(this.player.grades / 2) + 5;
    this.world.startBattle({
      kind: type === T.CampaignType.WORLD_BOSS ? "boss" : "pve",
      heroWins,
      onEnd: (r) => {
        if (this.world.map !== map) return;
        if (!r.win) {
          this.world.army.dead = true;
          this.events.dispatchEvent(GameEvents.ARMY_DEAD, { nodeId: node.id });
          return;
        }
        this.addActive(type === T.CampaignType.SINGLE ? 3 : 2);
        this._dropGoods();
        if (type === T.CampaignType.WORLD_BOSS) {
          this.player.gold += 3000;
          return;  // the boss stays for the next attack
        }
        this.world.clearNode(node);
        if (type === T.CampaignType.MAZE) {
          this.player.towerIndex = floor;
          this.player.towerMaxIndex = Math.max(this.player.towerMaxIndex, floor);
          this.player.gold += 200 * floor;
          node.state = T.NodeState.NORMAL;  // the next floor's guardian
        } else if (type === T.CampaignType.REALM) {
          if (this.realmTreeOpen()) this.today().realmHarvests += 1;
        } else if (type === T.CampaignType.SINGLE) {
          if (node.kind === T.PosType.MONSTER && this.random() < 0.5) {
            map.nodes.push({ id: map.nodes.length + 1, kind: T.PosType.CHEST, x: node.x, y: node.y + 1,
              state: T.NodeState.NORMAL });
          }
          if (node.kind === T.PosType.BOSS) this._campaignReport(map);
        }
      },
    });
  }

  _campaignReport(map) {
    const t = map.template;
    this.player.gold += t.rewardGold;
    this.player.addExp(t.rewardExp);
    const idx = T.SINGLE_CAMPAIGN_IDS.indexOf(t.templateId);
    if (t.templateId === this.newestCampaign && idx + 1 < T.SINGLE_CAMPAIGN_IDS.length) {
      this.newestCampaign = T.SINGLE_CAMPAIGN_IDS[idx + 1];
    }
    this.events.dispatchEvent(GameEvents.CAMPAIGN_REPORT, { templateId: t.templateId, gold: t.rewardGold });
    this.clock.after(3000, () => { if (this.world.map === map) this.leaveCampaign(); });
  }

  reviveArmy() {
    if (!this.world.army.dead) return fail("alive");
    this.world.army.dead = false;
    this.world.army.nodeId = 1;
    return OK;
  }

  // ---- mop-up of single campaigns -----------------------------------------------------------------
  mopupCampaign(templateId) {
    if (!this.world.inCastle()) return fail("scene");
    if (this.mopup) return fail("busy");
    if (this.player.weary < 20) return fail("stamina");
    if (this.player.gold < MOPUP_MIN_GOLD) return fail("gold");
    const t = T.CAMPAIGNS.get(templateId);
    if (!t || t.type !== T.CampaignType.SINGLE || templateId >= this.newestCampaign) return fail("locked");
    this.player.spendStamina(20);
    this.player.spendGold(MOPUP_FEE);
    this.mopup = { templateId };
    this.clock.after(MOPUP_MS, () => {
      this.mopup = null;
      this.player.gold += t.rewardGold;
      this.player.addExp(t.rewardExp);
      this.addActive(3);
      this._dropGoods();
      this.events.dispatchEvent(GameEvents.MOPUP_OVER, { templateId, gold: t.rewardGold });
    });
    return OK;
  }

  // ---- underground maze ---------------------------------------------------------------------------
  resetMaze() {
    this.player.towerIndex = 0;
    return OK;
  }

  mopupMaze(floor, doubleProfit) {
    if (!this.world.inCastle()) return fail("scene");
    if (this.mopup) return fail("busy");
    if (floor <= this.player.towerIndex || floor > this.player.towerMaxIndex) return fail("floor");
    const floors = floor - this.player.towerIndex;
    if (doubleProfit && this.player.point < floors) return fail("diamonds");
    if (doubleProfit) this.player.point -= floors;
    this.mopup = { floor };
    this.clock.after(floors * MAZE_FLOOR_MS, () => {
      this.mopup = null;
      let gold = 0;
      for (let f = this.player.towerIndex + 1; f <= floor; ++f) gold += 200 * f;
      this.player.gold += doubleProfit ? gold * 2 : gold;
      this.player.towerIndex = floor;
      this.events.dispatchEvent(GameEvents.MAZE_MOPUP_OVER, { floor, gold });
    });
    return OK;
  }

  // ---- world boss and battlefield (at the game's hours, Schedule.js) ----------------------------------
  worldBossRunning() {
    return Schedule.worldBossRunning(this.clock.localTime());
  }

  battlefieldOpen() {
    return Schedule.battlefieldOpen(this.clock.localTime());
  }

  // When the world boss ends, the army on its map goes back to the castle (after a battle in progress).
  _endBossLater(map) {
    const end = () => {
      if (this.world.map !== map) return;
      if (this.world.battle) this.clock.after(1000, end);
      else this.leaveCampaign();
    };
    this.clock.after(Schedule.msUntilWorldBossEnds(this.clock.localTime()), end);
  }

  battlefieldBattlesLeft() {
    return BATTLEFIELD_BATTLES_PER_DAY - this.today().battlefield;
  }

  refreshBattlefieldList() {
    this.events.dispatchEvent(GameEvents.BATTLEFIELD_LIST_UPDATE,
      { open: this.battlefieldOpen(), battlesLeft: this.battlefieldBattlesLeft() });
    return OK;
  }

  _startBattlefield() {
    this.today().battlefield += 1;
    const bf = { team: 1, score: 0, timer: null };
    this.battlefield = bf;
    bf.timer = this.clock.after(BATTLEFIELD_MS, () => {
      if (this.battlefield !== bf) return;
      this.player.gold += 1000 * bf.score;
      this.addActive(5);
      this.events.dispatchEvent(GameEvents.BATTLEFIELD_REPORT, { score: bf.score });
      bf.timer = null;
      this.leaveCampaign();
    });
  }

  // ---- guild: altar, donation, realm --------------------------------------------------------------
  prayersLeft() {
    if (!this.guild || this.guild.altarLevel <= 0) return 0;
    return Math.max(0, 2 + this.guild.altarLevel - this.today().prayers);
  }

  pray() {
    if (!this.guild) return fail("noGuild");
    if (this.guild.altarLevel <= 0) return fail("altarLevel");
    if (this.prayersLeft() <= 0) return fail("noPrayers");
    if (this.guild.contribution < PRAYER_CONTRIBUTION) return fail("contribution");
    this.guild.contribution -= PRAYER_CONTRIBUTION;
    this.today().prayers += 1;
    this.player.gold += 3000;
    this.addActive(5);
    this.events.dispatchEvent(GameEvents.PRAYED, { left: this.prayersLeft() });
    return OK;
  }

  donate(gold) {
    if (!this.guild) return fail("noGuild");
    if (!(gold > 0)) return fail("amount");
    const paid = this.player.spendGold(gold);
    if (!paid.ok) return paid;
    this.guild.contribution += Math.floor(gold / 100);
    this.addActive(5);
    this.events.dispatchEvent(GameEvents.DONATED, { gold });
    return OK;
  }

  realmTreeOpen() {
    return !!this.guild && this.today().realmHarvests < REALM_TREE_HARVESTS;
  }

  // ---- temple ----------------------------------------------------------------------------------
  templeAvailable() {
    return this.player.grades >= 30;
  }

  _startTraining() {
    const map = this.world.map;
    this.training = { since: this.clock.now() };
    this.events.dispatchEvent(GameEvents.TRAINING, { started: true });
    const tick = () => {
      if (this.world.map !== map || !this.training) return;
      this.player.addExp(100);
      this.clock.after(60000, tick);
    };
    this.clock.after(60000, tick);
  }

  // ---- quests, bounties, mining ---------------------------------------------------------------------
  isMiningQuest(q) {
    return T.MINING_QUEST_TEMPLATES.includes(q.templateId);
  }

  hasMiningQuest() {
    const quest = this.quests.some((q) => this.isMiningQuest(q) && q.accepted && !q.completed);
    const b = this.bounties[0];
    return quest || (!!b && b.accepted && !b.completed);
  }

  hasTaskAward() {
    return this.quests.some((q) => q.completed && !q.rewarded) || this.bounties.some((b) => b.completed && !b.rewarded);
  }

  collectQuestReward(id) {
    const q = this.quests.find((x) => x.id === id);
    if (!q || !q.completed || q.rewarded) return fail("quest");
    q.rewarded = true;
    this.player.gold += 2000;
    this.player.addExp(500);
    this.events.dispatchEvent(GameEvents.QUEST_REWARDED, { id, bounty: false });
    return OK;
  }

  collectBountyReward(id) {
    const b = this.bounties.find((x) => x.id === id);
    if (!b || !b.completed || b.rewarded) return fail("quest");
    b.rewarded = true;
    this.player.point += 10;
    this.events.dispatchEvent(GameEvents.QUEST_REWARDED, { id, bounty: true });
    return OK;
  }

  _collectOre(node) {
    this.clock.after(2000, () => {
      this.world.clearNode(node);
      for (const q of this.quests) {
        if (this.isMiningQuest(q) && q.accepted && !q.completed && ++q.progress >= MINE_QUEST_NEED) q.completed = true;
      }
      const b = this.bounties[0];
      if (b && b.accepted && !b.completed) b.completed = true;
      this.events.dispatchEvent(GameEvents.ORE_COLLECTED, { nodeId: node.id });
    });
  }

  // ---- chat -----------------------------------------------------------------------------------
  say(channel, text) {
    if (!Object.values(ChatChannel).includes(channel) || channel === ChatChannel.SYSTEM) return fail("channel");
    if (channel === ChatChannel.GUILD && !this.guild) return fail("noGuild");
    const message = { channel, Message: String(text), from: this.player.nickName };
    this.chat.push(message);
    if (this.chat.length > 100) this.chat.shift();
    this.events.dispatchEvent(GameEvents.CHAT_MESSAGE, message);
    return OK;
  }

  // ---- astrology ---------------------------------------------------------------------------------
  astrologerCost() {
    return T.ASTROLOGER_COSTS[this.star.astrologer];
  }

  consultAstrologer() {
    const cost = this.astrologerCost();
    const paid = this.player.spendGold(cost);
    if (!paid.ok) return paid;
    const quality = 1 + Math.min(4, Math.floor(this.random() * (2 + this.star.astrologer)));
    const star = { id: this.star.picked.length + this.star.bag.length + 1, quality };
    this.star.picked.push(star);
    this.star.astrologer = this.random() < 0.5 && this.star.astrologer < 4 ? this.star.astrologer + 1 : 0;
    this.events.dispatchEvent(GameEvents.STAR_PICKED, { ...star });
    return OK;
  }

  sellStar(index) {
    const [star] = this.star.picked.splice(index, 1);
    if (!star) return fail("star");
    this.player.gold += 200 * star.quality;
    return OK;
  }

  keepStar(index) {
    if (this.star.bag.length >= STAR_BAG_SIZE) return fail("bagFull");
    const [star] = this.star.picked.splice(index, 1);
    if (!star) return fail("star");
    this.star.bag.push(star);
    return OK;
  }

  // ---- backpack -----------------------------------------------------------------------------------
  addGoods(templateId, kind, grade) {
    const item = { pos: this._nextGoodsPos++, templateId, kind, grade, bagType: 1, objectId: 0 };
    this.goods.push(item);
    return item;
  }

  _dropGoods() {
    const kind = 1 + Math.floor(this.random() * 3);
    const [low] = T.GOODS_RANGES[kind];
    this.addGoods(low + Math.floor(this.random() * 50), kind, 1 + Math.floor(this.random() * 4));
    this.events.dispatchEvent(GameEvents.GOODS_CHANGED, {});
  }

  sellGoods(pos) {
    const i = this.goods.findIndex((g) => g.pos === pos);
    if (i < 0) return fail("goods");
    if (this.goods[i].objectId !== 0) return fail("bound");
    const [item] = this.goods.splice(i, 1);
    this.player.gold += 100 * item.grade * (item.kind === T.GoodsKind.EQUIPMENT ? 3 : 1);
    this.events.dispatchEvent(GameEvents.GOODS_CHANGED, {});
    return OK;
  }

  // ---- farm -----------------------------------------------------------------------------------------
  _newFarm() {
    const now = this.clock.now();
    const field = (index, extra = {}) => ({ index, ripeAt: now + 4 * HOUR, weeds: false, pests: false, withered: false,
      ...extra });
    const friendFarm = (userId, nickName) => ({ userId, nickName, fields: [field(0, { ripeAt: now - 1 }),
      field(1, { weeds: true }), field(2, { pests: true }), field(3, { withered: true })] });
    return {
      own: [field(0, { ripeAt: now - 1 }), field(1, { ripeAt: now - 1, weeds: true }), field(2, { pests: true }),
        field(3), field(4, { weeds: true }), field(5)],
      friends: [friendFarm(501, "农夫甲"), friendFarm(502, "农夫乙"), friendFarm(503, "农夫丙")],
      treeCharge: 2,
      visiting: 0,
    };
  }

  fieldsOf(ownerId) {
    if (!ownerId || ownerId === this.player.userId) return this.farm.own;
    const f = this.farm.friends.find((x) => x.userId === ownerId);
    return f ? f.fields : undefined;
  }

  isRipe(field) {
    return !field.withered && field.ripeAt <= this.clock.now();
  }

  enterFarm(ownerId) {
    if (!this.world.inCastle() && this.world.scene !== T.SceneType.FARM) return fail("scene");
    if (!this.fieldsOf(ownerId)) return fail("friend");
    this.farm.visiting = ownerId;
    this.world.setScene(T.SceneType.FARM);
    return OK;
  }

  leaveFarm() {
    if (this.world.scene !== T.SceneType.FARM) return fail("scene");
    this.farm.visiting = 0;
    this.world.setScene(T.SceneType.CASTLE);
    return OK;
  }

  farmOperate(ownerId, index, op) {
    const own = !ownerId || ownerId === this.player.userId;
    if (!own && (this.world.scene !== T.SceneType.FARM || this.farm.visiting !== ownerId)) return fail("scene");
    const fields = this.fieldsOf(ownerId);
    const field = fields && fields[index];
    if (!field) return fail("field");
    switch (op) {
      case FarmOp.WEED:
        if (!field.weeds) return fail("nothing");
        field.weeds = false;
        break;
      case FarmOp.PEST:
        if (!field.pests) return fail("nothing");
        field.pests = false;
        break;
      case FarmOp.REVIVE:
        if (own || !field.withered) return fail("nothing");
        field.withered = false;
        break;
      case FarmOp.HARVEST:
        if (!own || !this.isRipe(field)) return fail("notRipe");
        this.player.gold += 800;
        field.ripeAt = this.clock.now() + 4 * HOUR;
        break;
      case FarmOp.STEAL: {
        const key = `${ownerId}:${index}`;
        if (own || !this.isRipe(field) || this.today().stolen.has(key)) return fail("notRipe");
        this.today().stolen.add(key);
        this.player.gold += 200;
        break;
      }
      default:
        return fail("op");
    }
    this.addActive(1);
    this.events.dispatchEvent(GameEvents.FARM_CHANGED, { ownerId: ownerId || this.player.userId, index, op });
    return OK;
  }

  collectTree() {
    if (this.farm.treeCharge <= 0) return fail("empty");
    this.player.gold += 500 * this.farm.treeCharge;
    this.farm.treeCharge = 0;
    return OK;
  }

  chargeOwnTree() {
    if (this.today().ownTreeCharged) return fail("charged");
    this.today().ownTreeCharged = true;
    this.farm.treeCharge += 1;
    return OK;
  }

  chargeFriendTree(friendId) {
    if (!this.farm.friends.some((f) => f.userId === friendId)) return fail("friend");
    if (this.today().friendTrees.has(friendId)) return fail("charged");
    this.today().friendTrees.add(friendId);
    this.player.addExp(50);
    return OK;
  }
}

module.exports = { Game, GameEvents, FarmOp, ChatChannel, profileFor, MOPUP_MS, MOPUP_MIN_GOLD, BATTLEFIELD_MS };
