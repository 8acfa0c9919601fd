// The rules the movie's commands depend on, driven by a manual game clock.
const test = require("node:test");
const assert = require("node:assert/strict");
const { Game, GameEvents, FarmOp, ChatChannel, profileFor, MOPUP_MS } = require("../model/Game");
const { ManualClock } = require("../model/GameClock");
const { STAMINA_REGEN_MS } = require("../model/Player");
const T = require("../model/Templates");

// 2026-01-05 09:10 local: world boss and battlefield closed.
function newGame(userId = 10001, start = new Date(2026, 0, 5, 9, 10).getTime()) {
  const clock = new ManualClock(start);
  const game = new Game(clock, profileFor(userId, "北风"));
  game.world.setScene(T.SceneType.CASTLE);
  return { clock, game };
}

function events(game, type) {
  const seen = [];
  game.events.addEventListener(type, (e) => seen.push(e.data));
  return seen;
}

test("stamina regenerates one point per period up to the maximum", () => {
  const { clock, game } = newGame();
  game.player.weary = 19;
  clock.advance(STAMINA_REGEN_MS - 1);
  assert.equal(game.player.weary, 19);
  clock.advance(1);
  assert.equal(game.player.weary, 20);
  clock.advance(STAMINA_REGEN_MS * 1000);
  assert.equal(game.player.weary, 200);
});

test("a single campaign needs 20 stamina, the castle and an unlocked campaign", () => {
  const cases = [
    { weary: 19, scene: T.SceneType.CASTLE, id: 1001, reason: "stamina" },
    { weary: 20, scene: T.SceneType.ROOM, id: 1001, reason: "scene" },
    { weary: 20, scene: T.SceneType.CASTLE, id: 1105, reason: "locked" },
    { weary: 20, scene: T.SceneType.CASTLE, id: 4242, reason: "noCampaign" },
  ];
  for (const c of cases) {
    const { game } = newGame();
    game.player.weary = c.weary;
    game.world.setScene(c.scene);
    assert.deepEqual(game.enterCampaign(c.id), { ok: false, reason: c.reason }, JSON.stringify(c));
  }
  const { game } = newGame();
  game.player.weary = 20;
  assert.equal(game.enterCampaign(1001).ok, true);
  assert.equal(game.player.weary, 0);
  assert.equal(game.world.campaignType, T.CampaignType.SINGLE);
});

test("walking a campaign map node by node ends with the campaign report and the castle", () => {
  const { clock, game } = newGame();
  const reports = events(game, GameEvents.CAMPAIGN_REPORT);
  game.enterCampaign(1104);
  const goldBefore = game.player.gold;
  for (let guard = 0; guard < 300 && reports.length === 0; ++guard) {
    const next = game.world.nearest(T.PosType.CHEST) || game.world.nearest(T.PosType.MONSTER) ||
      game.world.nearest(T.PosType.BOSS);
    if (game.world.scene === T.SceneType.CAMPAIGN && !game.world.army.moving && next) game.world.moveArmy(next.id);
    clock.advance(1000);
  }
  assert.equal(reports.length, 1);
  assert.ok(game.player.gold > goldBefore);
  assert.equal(game.newestCampaign, 1105, "beating the newest campaign unlocks the next");
  clock.advance(3000);
  assert.equal(game.world.scene, T.SceneType.CASTLE);
});

test("mop-up checks stamina, gold, scene and campaign, then ends after its time", () => {
  const cases = [
    { weary: 19, gold: 9000, id: 1001, reason: "stamina" },
    { weary: 20, gold: 4999, id: 1001, reason: "gold" },
    { weary: 20, gold: 5000, id: 1104, reason: "locked" },
    { weary: 20, gold: 5000, id: 5001, reason: "locked" },
  ];
  for (const c of cases) {
    const { game } = newGame();
    game.player.weary = c.weary;
    game.player.gold = c.gold;
    assert.deepEqual(game.mopupCampaign(c.id), { ok: false, reason: c.reason }, JSON.stringify(c));
  }
  const { clock, game } = newGame();
  const over = events(game, GameEvents.MOPUP_OVER);
  game.player.weary = 20;
  game.player.gold = 5000;
  game.world.setScene(T.SceneType.FARM);
  assert.deepEqual(game.mopupCampaign(1001), { ok: false, reason: "scene" });
  game.world.setScene(T.SceneType.CASTLE);
  assert.equal(game.mopupCampaign(1001).ok, true);
  clock.advance(MOPUP_MS - 1);
  assert.equal(over.length, 0);
  clock.advance(1);
  assert.equal(over.length, 1);
});

test("guild prayers: no guild, altar level 0, no prayers left, too little contribution", () => {
  assert.deepEqual(newGame(10004).game.pray(), { ok: false, reason: "noGuild" });
  assert.deepEqual(newGame(10005).game.pray(), { ok: false, reason: "altarLevel" });
  const { game, clock } = newGame(10001);
  assert.equal(game.prayersLeft(), 4);
  for (let i = 0; i < 4; ++i) assert.equal(game.pray().ok, true);
  assert.deepEqual(game.pray(), { ok: false, reason: "noPrayers" });
  clock.advance(24 * 3600 * 1000);
  assert.equal(game.prayersLeft(), 4, "a new day brings new prayers");
  game.guild.contribution = 49;
  assert.deepEqual(game.pray(), { ok: false, reason: "contribution" });
  assert.equal(game.donate(1000).ok, true);
  assert.equal(game.pray().ok, true);
  assert.deepEqual(newGame(10004).game.donate(1000), { ok: false, reason: "noGuild" });
});

test("sign-in once a day and the four activity reward levels", () => {
  const { game, clock } = newGame();
  assert.equal(game.hasSigned(), false);
  assert.equal(game.signIn().ok, true);
  assert.deepEqual(game.signIn(), { ok: false, reason: "signed" });
  assert.equal(game.today().active, 10);
  assert.equal(game.canAward(), false);
  game.levy();
  game.levy();
  assert.deepEqual(game.activeRewardLevels().map((l) => l.canCollect), [true, false, false, false]);
  assert.equal(game.collectActiveReward(0).ok, true);
  assert.deepEqual(game.collectActiveReward(0), { ok: false, reason: "collected" });
  assert.deepEqual(game.collectActiveReward(1), { ok: false, reason: "active" });
  clock.advance(24 * 3600 * 1000);
  assert.equal(game.hasSigned(), false);
});

test("daily counts: levies, single arena and multi-player battles", () => {
  const { game, clock } = newGame();
  for (let i = 0; i < 5; ++i) assert.equal(game.levy().ok, true);
  assert.deepEqual(game.levy(), { ok: false, reason: "levyCount" });
  assert.deepEqual(game.challengeArena(9), { ok: false, reason: "target" });
  const cards = events(game, GameEvents.ARENA_CARDS);
  assert.equal(game.challengeArena(0).ok, true);
  assert.equal(game.arenaChallengesLeft(), 14);
  clock.advance(20000);
  assert.equal(cards.length, 1);
  assert.equal(game.takeArenaCard(2).ok, true);
  assert.equal(game.world.scene, T.SceneType.CASTLE);

  assert.equal(game.openRoomList().ok, true);
  assert.equal(game.searchRoom().ok, true);
  clock.advance(1000);
  assert.equal(game.world.scene, T.SceneType.ROOM);
  assert.equal(game.isRoomOwner(), true);
  assert.deepEqual(game.roomReady(), { ok: false, reason: "scene" });
  assert.equal(game.startRoomBattle().ok, true);
  assert.equal(game.multiBattlesLeft(), 9);
  clock.advance(20000);
  assert.equal(game.world.scene, T.SceneType.ROOM);
});

test("battle skills cost points, cool down and speed the battle up", () => {
  const { game, clock } = newGame();
  const { battle } = game.world.startBattle({ kind: "pve" });
  assert.equal(battle.canUse(0), false, "not before the battle has started");
  clock.advance(1000);
  assert.equal(battle.canUse(0), true);
  assert.equal(battle.canUse(3), false, "not enough skill points");
  clock.advance(4000);
  assert.equal(battle.useSkill(3).ok, true);
  assert.equal(battle.canUse(3), false, "cooling down");
  const over = events(game, GameEvents.BATTLE_OVER);
  clock.advance(5000);
  assert.equal(over.length, 1);
});

test("maze floors, death and mop-up", () => {
  const { game, clock } = newGame();
  game.player.grades = 20;          // strong enough up to floor 15
  game.player.towerIndex = 14;
  const dead = events(game, GameEvents.ARMY_DEAD);
  assert.equal(game.enterCampaign(5001).ok, true);
  game.world.moveArmy(2);
  clock.advance(20000);
  assert.equal(game.player.towerIndex, 15);
  assert.equal(game.player.towerMaxIndex, 15);
  game.world.moveArmy(2);
  clock.advance(20000);
  assert.equal(dead.length, 1);
  assert.deepEqual(game.world.moveArmy(2), { ok: false, reason: "dead" });
  assert.equal(game.reviveArmy().ok, true);
  game.leaveCampaign();
  assert.deepEqual(game.mopupMaze(5, false), { ok: false, reason: "floor" });
  game.resetMaze();
  const over = events(game, GameEvents.MAZE_MOPUP_OVER);
  assert.equal(game.mopupMaze(game.player.towerMaxIndex, true).ok, true);
  clock.advance(game.player.towerMaxIndex * 1000);
  assert.equal(over.length, 1);
  assert.equal(game.player.towerIndex, game.player.towerMaxIndex);
});

test("the world boss runs from 21:28 to 21:34, the battlefield in minutes 0-29 of the hours 13 to 23", () => {
  const cases = [
    ["09:10", false, false], ["12:59", false, false], ["13:00", false, true], ["13:29", false, true],
    ["13:30", false, false], ["21:20", false, true], ["21:27", false, true], ["21:28", true, true],
    ["21:32", true, false], ["21:34", true, false], ["21:35", false, false], ["23:29", false, true],
    ["00:10", false, false],
  ];
  for (const [time, boss, field] of cases) {
    const [h, m] = time.split(":").map(Number);
    const { game } = newGame(10001, new Date(2026, 0, 5, h, m, 30).getTime());
    const entry = (templateId) => {
      const r = game.enterCampaign(templateId);
      game.leaveCampaign();
      return r.ok ? "in" : r.reason;
    };
    assert.equal(game.worldBossRunning(), boss, time);
    assert.equal(game.battlefieldOpen(), field, time);
    assert.equal(entry(6001), boss ? "in" : "bossClosed", time);
    assert.equal(entry(9001), field ? "in" : "closed", time);
  }
});

test("when the world boss ends, the army on its map goes back to the castle after its battle", () => {
  const { game, clock } = newGame(10001, new Date(2026, 0, 5, 21, 34, 50).getTime());
  assert.equal(game.enterCampaign(6001).ok, true);
  game.world.moveArmy(game.world.nearest(T.PosType.BOSS).id);
  clock.advance(9000);
  assert.equal(game.world.scene, T.SceneType.BATTLE, "the boss fight runs past 21:35");
  clock.advance(2000);
  assert.equal(game.world.scene, T.SceneType.BATTLE);
  clock.advance(20000);
  assert.equal(game.world.map, null);
  assert.equal(game.world.scene, T.SceneType.CASTLE);
});

test("the game's day and hours follow the zone offset the server names", () => {
  const clock = new ManualClock(Date.UTC(2026, 0, 5, 12, 28, 0));
  clock.setZoneOffset(9 * 3600 * 1000);
  const game = new Game(clock, profileFor(10001, "北风"));
  assert.equal(game.player.sysCurtime, "2026-01-05 21:28:00");
  assert.equal(game.worldBossRunning(), true);
  assert.equal(game.signIn().ok, true);
  clock.advance((2 * 3600 + 32 * 60) * 1000);  // 00:00 the next day in the game's zone
  assert.equal(game.player.today(), "2026-01-06");
  assert.equal(game.hasSigned(), false);
});

test("a battlefield battle: ore from a mine to the own delivery node, the report after five minutes", () => {
  const { game, clock } = newGame(10001, new Date(2026, 0, 5, 13, 5).getTime());
  const reports = events(game, GameEvents.BATTLEFIELD_REPORT);
  assert.equal(game.enterCampaign(9001).ok, true);
  const mine = game.world.nearest(T.PosType.MINE);
  game.world.moveArmy(mine.id);
  clock.advance(10000);
  assert.equal(game.world.army.cargo, 1);
  game.world.moveArmy(game.world.nearest(T.PosType.DELIVERY, 1).id);
  clock.advance(10000);
  assert.equal(game.battlefield.score, 1);
  clock.advance(5 * 60 * 1000);
  assert.deepEqual(reports, [{ score: 1 }]);
  assert.equal(game.world.scene, T.SceneType.CASTLE);
});

test("mining quests complete by collecting ore and then have rewards", () => {
  const { game, clock } = newGame();
  assert.equal(game.hasMiningQuest(), true);
  assert.equal(game.hasTaskAward(), true);
  assert.equal(game.collectQuestReward(2).ok, true);
  assert.equal(game.hasTaskAward(), false);
  game.enterCampaign(8001);
  for (let i = 0; i < 3; ++i) {
    game.world.moveArmy(game.world.nearest(T.PosType.MINE).id);
    clock.advance(10000);
  }
  assert.equal(game.hasMiningQuest(), false);
  assert.equal(game.hasTaskAward(), true);
  assert.equal(game.collectBountyReward(1).ok, true);
});

test("farm: own fields, friends' farms only from their scene, sacred tree", () => {
  const { game } = newGame();
  assert.equal(game.farmOperate(0, 1, FarmOp.WEED).ok, true);
  assert.deepEqual(game.farmOperate(0, 1, FarmOp.WEED), { ok: false, reason: "nothing" });
  assert.equal(game.farmOperate(0, 0, FarmOp.HARVEST).ok, true);
  assert.deepEqual(game.farmOperate(0, 0, FarmOp.HARVEST), { ok: false, reason: "notRipe" });
  assert.deepEqual(game.farmOperate(501, 3, FarmOp.REVIVE), { ok: false, reason: "scene" });
  assert.equal(game.enterFarm(501).ok, true);
  assert.equal(game.farmOperate(501, 3, FarmOp.REVIVE).ok, true);
  assert.equal(game.farmOperate(501, 0, FarmOp.STEAL).ok, true);
  assert.deepEqual(game.farmOperate(501, 0, FarmOp.STEAL), { ok: false, reason: "notRipe" });
  assert.equal(game.leaveFarm().ok, true);
  assert.equal(game.chargeOwnTree().ok, true);
  assert.deepEqual(game.chargeOwnTree(), { ok: false, reason: "charged" });
  assert.equal(game.collectTree().ok, true);
  assert.deepEqual(game.collectTree(), { ok: false, reason: "empty" });
});

test("astrology costs by astrologer and needs the gold", () => {
  const { game } = newGame();
  assert.deepEqual(T.ASTROLOGER_COSTS, [4000, 5000, 6000, 8000, 10000]);
  game.player.gold = 3999;
  assert.deepEqual(game.consultAstrologer(), { ok: false, reason: "gold" });
  game.player.gold = 4000;
  assert.equal(game.consultAstrologer().ok, true);
  assert.equal(game.player.gold, 0);
  assert.equal(game.star.picked.length, 1);
  assert.equal(game.sellStar(0).ok, true);
});

test("backpack sale, chat channels", () => {
  const { game } = newGame();
  const item = game.goods[0];
  item.objectId = 7;
  assert.deepEqual(game.sellGoods(item.pos), { ok: false, reason: "bound" });
  const before = game.goods.length;
  assert.equal(game.sellGoods(game.goods[1].pos).ok, true);
  assert.equal(game.goods.length, before - 1);
  assert.equal(game.say(ChatChannel.WORLD, "Hello to world").ok, true);
  assert.deepEqual(game.chat.at(-1), { channel: 1, Message: "Hello to world", from: "北风" });
  assert.deepEqual(newGame(10004).game.say(ChatChannel.GUILD, "x"), { ok: false, reason: "noGuild" });
});

test("daily limits run out: arena challenges, multi-player battles, battlefield battles", () => {
  const { game } = newGame();
  game.today().arena = 15;
  assert.deepEqual(game.challengeArena(0), { ok: false, reason: "count" });
  game.openRoomList();
  game.today().multi = 10;
  assert.equal(game.multiBattlesLeft(), 0);
  game.closeRoomList();
  game.today().battlefield = 2;
  const late = newGame(10001, new Date(2026, 0, 5, 13, 10).getTime()).game;
  late.today().battlefield = 2;
  assert.deepEqual(late.enterCampaign(9001), { ok: false, reason: "count" });
});

test("guild realm: intruders feed the tree until it closes; no guild, no realm", () => {
  assert.deepEqual(newGame(10004).game.enterCampaign(9501), { ok: false, reason: "noGuild" });
  const { game, clock } = newGame();
  assert.equal(game.enterCampaign(9501).ok, true);
  for (let i = 0; i < 3; ++i) {
    assert.equal(game.realmTreeOpen(), true);
    game.world.moveArmy(game.world.nearest(T.PosType.INTRUDER).id);
    clock.advance(20000);
  }
  assert.equal(game.realmTreeOpen(), false);
  assert.equal(game.leaveCampaign().ok, true);
  assert.equal(game.world.scene, T.SceneType.CASTLE);
});

test("temple training gains experience on the training node until the army leaves", () => {
  const low = newGame().game;
  low.player.grades = 29;
  assert.deepEqual(low.enterCampaign(7001), { ok: false, reason: "noTemple" });
  const { game, clock } = newGame();
  game.enterCampaign(7001);
  game.world.moveArmy(game.world.nearest(T.PosType.TRAINING).id);
  clock.advance(5000);
  assert.ok(game.training);
  const exp = game.player.exp;
  clock.advance(120000);
  assert.equal(game.player.exp, exp + 200);
  game.leaveCampaign();
  clock.advance(120000);
  assert.equal(game.player.exp, exp + 200);
});
