// The game client's classes as the movie reaches them by class path: manager singletons ("Instance"),
// constants and event names. Each manager is a thin door onto the rules in model/Game.js.
const { session } = require("./Session");
const T = require("../model/Templates");
const { GameEvents, FarmOp, ChatChannel: Channels } = require("../model/Game");
const { NodeState, PosType, CampaignType, SceneType: Scenes, GoodsKind, MINING_QUEST_TEMPLATES } = T;

const g = () => session.require();

// A manager class: a singleton reached as Class.Instance (or Class.instance), with the session's events.
function manager(methods) {
  class Manager {
    static get Instance() {
      if (!this._instance) this._instance = new this();
      return this._instance;
    }
    static get instance() {
      return this.Instance;
    }
    addEventListener(type, fn) { session.events.addEventListener(type, fn); }
    removeEventListener(type, fn) { session.events.removeEventListener(type, fn); }
    hasEventListener(type) { return session.events.hasEventListener(type); }
  }
  for (const [name, d] of Object.entries(Object.getOwnPropertyDescriptors(methods))) {
    Object.defineProperty(Manager.prototype, name, d);
  }
  return Manager;
}

function constants(values) {
  class Constants {}
  Object.assign(Constants, values);
  return Constants;
}

const UIModuleTypes = constants({
  COLOSSEUM: "colosseum.ColosseumFrame",
  PVP_ROOM_LIST: "pvproomlist.PVPRoomListFrame",
  CAMPAIGN_SELECT: "campaign.CampaignSelectFrame",
  MOPUP: "mopup.MopupFrame",
  MAZE: "maze.MazeFrame",
  CONSORTIA: "consortia.ConsortiaFrame",
  STAR: "star.StarFrame",
  SEMINARY: "seminary.SeminaryFrame",
  WORLD_BOSS: "worldboss.WorldBossFrame",
});

const BuildingType = constants({ CASTLE: 1, SEMINARY: 2, ALTAR: 3, COLOSSEUM: 4, FARM: 5, STAR_TOWER: 6 });
const BUILDING_FRAMES = { 2: UIModuleTypes.SEMINARY, 3: UIModuleTypes.CONSORTIA, 4: UIModuleTypes.COLOSSEUM,
  6: UIModuleTypes.STAR };

const classes = {
  SceneType: constants({ ...Scenes }),
  SceneEvent: constants({ SWITCH: GameEvents.SCENE_SWITCH }),
  SceneManager: manager({
    get currentScene() { return session.game && session.game.world.scene !== Scenes.LOGIN ? session.game.world.scene : null; },
    get campaignType() { return session.game ? session.game.world.campaignType : -1; },
  }),
  PlayerManager: manager({
    get playerInfo() {
      const p = g().player;
      return { userId: p.userId, nickName: p.nickName, weary: p.weary, point: p.point, strategy: p.strategy,
        sysCurtime: p.sysCurtime, grades: p.grades, exp: p.exp, maxExp: p.maxExp, hp: p.hp, maxHP: p.maxHP };
    },
    get isManualPlay() { return g().manualPlay; },
    set isManualPlay(v) { g().manualPlay = !!v; },
  }),
  ResourceManager: manager({
    get gold() { return g().player.gold; },
    get poputlation() { return g().player.poputlation; },
    get waterCrystal() { return g().player.waterCrystal; },
  }),
  ArmyManager: manager({
    get army() { return { ...g().world.army }; },
    get hp() { return g().player.hp; },
    get maxHP() { return g().player.maxHP; },
    get towerIndex() { return g().player.towerIndex; },
    get towerMaxIndex() { return g().player.towerMaxIndex; },
    revive() { return g().reviveArmy(); },
  }),
  DayGuideManager: manager({
    hasSigned() { return g().hasSigned(); },
    canAward() { return g().canAward(); },
    get activeRewardLevels() { return g().activeRewardLevels(); },
    get active() { return g().today().active; },
  }),
  DayGuideSocketOutManager: manager({
    sendSignIn() { return g().signIn(); },
    sendGetActiveAward(index) { return g().collectActiveReward(index); },
  }),
  DayGuideController: manager({ signIn() { return g().signIn(); } }),
  BuildingType,
  BuildingManager: manager({ get leviesLeft() { return g().leviesLeft(); } }),
  BuildingSocketOutManager: manager({ sendLevy() { return g().levy(); } }),
  BuildingControler: manager({
    openBuilding(type) {
      const frame = BUILDING_FRAMES[type];
      return frame ? g().openFrame(frame) : { ok: false, reason: "building" };
    },
  }),
  UIModuleTypes,
  FrameControllerManager: manager({
    openFrame(name) {
      if (name === UIModuleTypes.PVP_ROOM_LIST) return g().openRoomList();
      return g().openFrame(name);
    },
    closeFrame(name) {
      if (name === UIModuleTypes.PVP_ROOM_LIST) return g().closeRoomList();
      return g().closeFrame(name);
    },
    isOpen(name) { return g().openFrames.has(name); },
  }),
  LayerManager: manager({
    getFrame(className) { return session.game && session.game.openFrames.has(className) ? { className } : null; },
  }),
  ComponentGroupManager: manager({ get openFrames() { return [...g().openFrames]; } }),
  SharedManager: manager({
    get colosseum() {
      const game = g();
      return { available: game.arenaAvailable(), challengesLeft: game.arenaChallengesLeft(),
        heroes: game.arena.heroes.map((h) => ({ ...h })), cardsOpen: !!game.arena.cards };
    },
  }),
  SingWarSocketSendManager: manager({
    sendChallenge(heroIndex) { return g().challengeArena(heroIndex); },
    sendTakeCard(index) { return g().takeArenaCard(index); },
  }),
  RoomManager: manager({
    get currentRoom() { return g().room.current ? { ...g().room.current } : null; },
    get isOwner() { return g().isRoomOwner(); },
    get battlesLeft() { return g().multiBattlesLeft(); },
    leaveRoom() { return g().leaveRoom(); },
  }),
  RoomListSocketOutManager: manager({ searchRoom() { return g().searchRoom(); } }),
  RoomSocketOuterManager: manager({
    sendStartBattle() { return g().startRoomBattle(); },
    sendReady() { return g().roomReady(); },
  }),
  NodeState: constants({ ...NodeState }),
  PosType: constants({ ...PosType }),
  CampaignMapEvent: constants({
    ENTER: GameEvents.CAMPAIGN_ENTER, LEAVE: GameEvents.CAMPAIGN_LEAVE, ARMY_ARRIVED: GameEvents.ARMY_ARRIVED,
    NODE_CLEARED: GameEvents.NODE_CLEARED, CAMPAIGN_REPORT: GameEvents.CAMPAIGN_REPORT,
    ARMY_DEAD: GameEvents.ARMY_DEAD, TRAINING: GameEvents.TRAINING, ORE_COLLECTED: GameEvents.ORE_COLLECTED,
  }),
  CampaignManager: manager({
    get map() { return session.game ? session.game.world.map : null; },
    get campaignType() { return session.game ? session.game.world.campaignType : -1; },
    get templateId() { return g().world.map ? g().world.map.templateId : 0; },
    get nodes() { return g().world.map ? g().world.map.nodes.map((n) => ({ ...n })) : []; },
    get armyNode() { return g().world.armyNode() || null; },
    get newestCampaign() { return g().newestCampaign; },
    get battlefieldTeam() { return g().battlefield ? g().battlefield.team : 0; },
    nearest(kind, team) { return g().world.nearest(kind, team) || null; },
  }),
  CampaignSocketOutManager: manager({
    sendEnterCampaign(templateId) { return g().enterCampaign(templateId); },
    sendLeaveCampaign() { return g().leaveCampaign(); },
    sendMoveArmy(nodeId) { return g().world.moveArmy(nodeId); },
    sendReviveArmy() { return g().reviveArmy(); },
  }),
  MopupManager: manager({
    get running() { return !!g().mopup; },
    mopup(templateId) { return g().mopupCampaign(templateId); },
    resetMaze() { return g().resetMaze(); },
    mazeMopup(floor, doubleProfit) { return g().mopupMaze(floor, !!doubleProfit); },
  }),
  TempleteManager: manager({
    getCampaignTemplate(id) { return T.CAMPAIGNS.get(id) || null; },
    campaignsOfType(type) { return [...T.CAMPAIGNS.values()].filter((c) => c.type === type); },
    get singleCampaignIds() { return [...T.SINGLE_CAMPAIGN_IDS]; },
  }),
  WorldBossEvent: constants({
    BATTLEFIELD_LIST_UPDATE: GameEvents.BATTLEFIELD_LIST_UPDATE, BATTLEFIELD_REPORT: GameEvents.BATTLEFIELD_REPORT,
  }),
  WorldBossHelper: manager({
    get bossRunning() { return g().worldBossRunning(); },
    get battlefieldOpen() { return g().battlefieldOpen(); },
    get battlefieldBattlesLeft() { return g().battlefieldBattlesLeft(); },
  }),
  WorldBossSocketOutManager: manager({
    sendEnterBoss() { return g().enterCampaign(6001); },
    sendEnterBattlefield() { return g().enterCampaign(9001); },
    sendRefreshBattlefieldList() { return g().refreshBattlefieldList(); },
  }),
  ConsortiaManager: manager({
    get hasConsortia() { return !!g().guild; },
    get consortiaInfo() { return g().guild ? { ...g().guild } : null; },
    get prayersLeft() { return g().prayersLeft(); },
    get realmTreeOpen() { return g().realmTreeOpen(); },
  }),
  ConsortiaSocketOutManager: manager({
    sendPray() { return g().pray(); },
    sendDonate(gold) { return g().donate(gold); },
  }),
  ConsortiaSocektSendManager: manager({
    sendEnterRealm() { return g().enterCampaign(9501); },
    sendLeaveRealm() { return g().leaveCampaign(); },
  }),
  TaskManage: manager({
    get quests() { return g().quests.map((q) => ({ ...q })); },
    get miningTemplates() { return [...MINING_QUEST_TEMPLATES]; },
    hasMiningQuest() { return g().hasMiningQuest(); },
    hasTaskAward() { return g().hasTaskAward(); },
  }),
  TaskSocketManager: manager({ sendGetReward(id) { return g().collectQuestReward(id); } }),
  OfferRewardManager: manager({
    get bounties() { return g().bounties.map((b) => ({ ...b })); },
    sendGetReward(id) { return g().collectBountyReward(id); },
  }),
  ChatChannel: constants({ ...Channels }),
  ChatManager: manager({
    get messages() { return g().chat.map((m) => ({ channel: m.channel, Message: m.Message })); },
    sendMessage(channel, text) { return g().say(channel, text); },
  }),
  StarManager: manager({
    get astrologer() { return g().star.astrologer; },
    get cost() { return g().astrologerCost(); },
    get picked() { return g().star.picked.map((s) => ({ ...s })); },
    get bag() { return g().star.bag.map((s) => ({ ...s })); },
    consult() { return g().consultAstrologer(); },
    sell(index) { return g().sellStar(index); },
    keep(index) { return g().keepStar(index); },
  }),
  StarHelper: constants({ COSTS: [...T.ASTROLOGER_COSTS], costOf: (i) => T.ASTROLOGER_COSTS[i] }),
  GoodsManager: manager({
    get goods() { return g().goods.map((x) => ({ ...x })); },
    sell(pos) { return g().sellGoods(pos); },
  }),
  GoodsInfo: constants({ ...GoodsKind, RANGES: T.GOODS_RANGES }),
  FarmOperateType: constants({ ...FarmOp }),
  FarmEvent: constants({ CHANGED: GameEvents.FARM_CHANGED }),
  FarmInfo: constants({ RIPE_HOURS: 4 }),
  FarmModel: manager({
    get treeCharge() { return g().farm.treeCharge; },
    get visiting() { return g().farm.visiting; },
    fields(ownerId) { return (g().fieldsOf(ownerId) || []).map((f) => ({ ...f, ripe: g().isRipe(f) })); },
  }),
  FarmManager: manager({
    enterFarm(ownerId) { return g().enterFarm(ownerId); },
    leaveFarm() { return g().leaveFarm(); },
    operate(ownerId, index, op) { return g().farmOperate(ownerId, index, op); },
    collectTree() { return g().collectTree(); },
    chargeOwnTree() { return g().chargeOwnTree(); },
    chargeFriendTree(friendId) { return g().chargeFriendTree(friendId); },
  }),
  FriendManager: manager({
    get friends() { return g().farm.friends.map((f) => ({ userId: f.userId, nickName: f.nickName })); },
  }),
  BattleNotic: constants({ SKILL_PROMPT: GameEvents.SKILL_PROMPT, START: GameEvents.BATTLE_START,
    OVER: GameEvents.BATTLE_OVER }),
  BattleManager: manager({ get battle() { return session.game ? session.game.world.battle : null; } }),
  BattleSocketOuterManager: manager({
    sendUseSkill(slot) { const b = g().world.battle; return b ? b.useSkill(slot) : { ok: false, reason: "battle" }; },
    sendAnswerPrompt(battleId) { const b = g().world.battle; return b ? b.answerPrompt(battleId) : { ok: false, reason: "battle" }; },
  }),
  NotificationEvent: constants({ ...GameEvents }),
  NotificationManager: manager({}),
  SocketManager: manager({ get connected() { return !!session.game; } }),
  SocketSendManager: manager({ send() { return { ok: true }; } }),
  SLGSocketEvent: constants({ CONNECTED: "connected", CLOSED: "closed" }),
  MapSocketOuterManager: manager({ sendMoveArmy(nodeId) { return g().world.moveArmy(nodeId); } }),
  UpgradeType: constants({ BUILDING: 1, TECHNOLOGY: 2 }),
  CampaignTemplate: constants({ ...CampaignType }),
  PlayerModel: constants({}),
  MODEL_BUILDING: constants({}),
  CampaignNode: constants({}),
  CampaignMapModel: constants({}),
  CampaignConfirmMsg: constants({}),
  NpcAttackHelper: constants({}),
  PackageIn: constants({}),
  PackageOut: constants({}),
  ComponentFactory: manager({ creat(name) { return { name }; } }),
  StageReferance: class StageReferance {
    static get stage() { return session.lib && session.lib.flash ? session.lib.flash.stage : null; }
  },
};

module.exports = { classes, manager, constants, BuildingType, UIModuleTypes };
