// The commands: their reports, result values, scenes and delays, played against the sandbox's client.
const test = require("node:test");
const assert = require("node:assert/strict");
const { readyMovie, advance, command, role, untilReport, model } = require("./support/harness");

const CASTLE = "CastleScene";
const done = (cmd) => ({ cmd, result: 0, scene: "no scene", sceneType: -1 });
// 21:30 local: the world boss runs (21:28 to 21:34), the battlefield is closed (open in minutes 0 to 29).
const BOSS_TIME = new Date(2026, 0, 5, 21, 30, 0).getTime();

test("queries answer at once with their data reports", async (t) => {
  const { flash } = await readyMovie(t);
  const cases = [
    [4177, { cmd: 4177, result: 0, data: { canBattle: true } }],
    [4242, { cmd: 4242, result: 0, data: { canBattle: true } }],
    [4129, { cmd: 4129, data: { canAward: false } }],
    [4481, { cmd: 4481, data: { haveTaskAward: true } }],
    [4483, { cmd: 4483, result: 0, data: { haveMining: true } }],
    [4531, { cmd: 4531, result: 0, data: { leftTime: 4 } }],
    [4434, { cmd: 4434, result: 0, data: { isOpen: true } }],
    [4113, { cmd: 4113, result: 0, data: { hasSigned: false } }],
    [4498, { cmd: 4498, result: 0, data: { 0: { channel: 4, Message: "欢迎来到北境" } } }],
  ];
  for (const [cmd, expected] of cases) {
    command(flash, { cmd });
    await advance(t, 0);
    assert.deepEqual(flash.reports(cmd), [expected], String(cmd));
  }
  command(flash, { cmd: 4098 });
  await advance(t, 0);
  const [info] = flash.reports(4098);
  assert.equal(info.result, 0);
  assert.equal(info.data.nickName, "北风");
  assert.deepEqual(info.message, [{ Channel: 4, Message: "欢迎来到北境" }]);
});

test("actions report done after their delays and change the game", async (t) => {
  const { flash, movie } = await readyMovie(t);
  const game = model(movie);
  const cases = [
    { cmd: 4114, delay: 0, check: () => game.hasSigned() },
    { cmd: 4131, delay: 0, check: () => game.leviesLeft() === 4 },
    { cmd: 4482, delay: 0, check: () => !game.hasTaskAward() },
    { cmd: 4130, delay: 0, arrange: () => game.addActive(10), check: () => game.activeRewardLevels()[0].collected },
    { cmd: 4577, isOn: 1, delay: 0, check: () => movie.hook.ctx.skills.on },
    { cmd: 4259, delay: 1000, check: () => game.farm.treeCharge === 0 },
    { cmd: 4261, delay: 1000, check: () => game.today().ownTreeCharged },
    { cmd: 4262, delay: 1000, check: () => game.farm.own.every((f) => !game.isRipe(f)) },
    { cmd: 4257, delay: 5000, check: () => game.farm.own.every((f) => !f.weeds && !f.pests) },
    { cmd: 4435, delay: 0 },
    { cmd: 4450, delay: 0 },
  ];
  for (const c of cases) {
    const { delay, check, arrange, ...body } = c;
    if (arrange) arrange();
    command(flash, body);
    if (delay > 0) {
      await advance(t, delay - 100);
      assert.deepEqual(flash.reports(c.cmd), [], `${c.cmd} not before ${delay} ms`);
      await advance(t, 200);
    } else {
      await advance(t, 0);
    }
    assert.deepEqual(flash.reports(c.cmd), [done(c.cmd)], String(c.cmd));
    if (check) assert.ok(check(), `${c.cmd} acted`);
  }
});

test("4225: stamina below 20 reports result 2 at once and does nothing else", async (t) => {
  const { flash, movie } = await readyMovie(t);
  model(movie).player.weary = 19;
  command(flash, { cmd: 4225, templateId: 1001 });
  await advance(t, 0);
  assert.deepEqual(flash.reports(4225), [{ cmd: 4225, result: 2, scene: "no scene", sceneType: -1 }]);
  await advance(t, 5000);
  assert.equal(movie.client.sceneName(), CASTLE);
  assert.equal(flash.reports(4225).length, 1);
});

test("4225 walks the campaign to its boss and reports 30 s after the campaign report", async (t) => {
  const { flash, movie } = await readyMovie(t);
  let reportAt = null;
  role(movie, "NotificationManager").addEventListener("campaignReport", () => { reportAt = Date.now(); });
  command(flash, { cmd: 4225, templateId: 1001 });
  const { report } = await untilReport(t, flash, 4225, 400000);
  assert.deepEqual(report, done(4225));
  assert.ok(reportAt !== null);
  assert.ok(Date.now() - reportAt >= 30000 && Date.now() - reportAt < 30200);
});

test("4226 mop-up: refusals by stamina, gold, scene and campaign", async (t) => {
  const cases = [
    { arrange: (g) => { g.player.weary = 19; }, templateId: 1001, expected: { result: 2 } },
    { arrange: (g) => { g.player.gold = 4999; }, templateId: 1001, expected: { result: 3 } },
    { arrange: () => {}, templateId: 0, expected: { result: -1 } },
    { arrange: () => {}, templateId: 1104, expected: { result: -1 } },
    { arrange: (g) => { g.enterCampaign(1001); }, templateId: 1001,
      expected: { result: 1, scene: "CampaignScene" } },
  ];
  for (const c of cases) {
    const { flash, movie } = await readyMovie(t);
    c.arrange(model(movie));
    command(flash, { cmd: 4226, templateId: c.templateId });
    await advance(t, 0);
    assert.deepEqual(flash.reports(4226), [{ ...done(4226), ...c.expected }], JSON.stringify(c.expected));
    t.mock.timers.reset();
  }
});

test("4226 with stamina 20 and gold 5000 in the castle mops up and reports about 5 s after the end", async (t) => {
  const { flash, movie } = await readyMovie(t);
  const game = model(movie);
  game.player.weary = 20;
  game.player.gold = 5000;
  let overAt = null;
  role(movie, "NotificationManager").addEventListener("mopupOver", () => { overAt = Date.now(); });
  command(flash, { cmd: 4226, templateId: 1001 });
  await advance(t, 1600);
  assert.equal(role(movie, "MopupManager").running, true);
  const { report } = await untilReport(t, flash, 4226, 30000);
  assert.deepEqual(report, done(4226));
  assert.ok(Date.now() - overAt >= 5000 && Date.now() - overAt < 5200);
});

test("commands that need the castle report the wrong scene from a campaign map", async (t) => {
  const cases = [
    { cmd: 4178, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4241, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4258, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4263, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4274, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4275, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4433, expected: { result: -1, scene: "CampaignScene", sceneType: -1 } },
    { cmd: 4273, expected: { result: -1, scene: "CampaignScene", sceneType: 1 } },
    { cmd: 4417, expected: { result: -1, scene: "CampaignScene", sceneType: 1 } },
    { cmd: 4465, expected: { result: -1, scene: "CampaignScene", sceneType: 1 } },
    { cmd: 4545, expected: { result: 3, scene: "CampaignScene", sceneType: 1 } },
  ];
  const { flash, movie } = await readyMovie(t);
  model(movie).enterCampaign(1001);
  for (const c of cases) {
    command(flash, { cmd: c.cmd });
    await advance(t, 0);
    assert.deepEqual(flash.reports(c.cmd), [{ cmd: c.cmd, ...c.expected }], String(c.cmd));
  }
});

test("4530 prays the count in \"gold\" (1 when zero or absent) and reports each refusal", async (t) => {
  const cases = [
    { body: { gold: 0 }, prayers: 1, result: 0 },
    { body: { num: 3 }, prayers: 1, result: 0 },
    { body: { gold: 3 }, prayers: 3, result: 0 },
    { body: { gold: 6 }, prayers: 4, result: 1 },
    { body: { gold: 1 }, arrange: (g) => { g.guild.altarLevel = 0; }, prayers: 0, result: 3 },
    { body: { gold: 1 }, arrange: (g) => { g.guild.contribution = 10; }, prayers: 0, result: 2 },
    { body: { gold: 1 }, arrange: (g) => { g.guild = null; }, prayers: 0, result: null },
  ];
  for (const c of cases) {
    const { flash, movie } = await readyMovie(t);
    const game = model(movie);
    if (c.arrange) c.arrange(game);
    command(flash, { cmd: 4530, ...c.body });
    await advance(t, 5000);
    assert.equal(game.today().prayers, c.prayers, JSON.stringify(c.body));
    const expected = c.result === null ? [] : [{ ...done(4530), result: c.result }];
    assert.deepEqual(flash.reports(4530), expected, JSON.stringify(c.body));
    t.mock.timers.reset();
  }
});

test("4178 challenges by type, reporting 15 s after the card or 1 s after an invalid target", async (t) => {
  const cases = [
    { type: 0, hero: 0 },
    { type: 1, hero: 0 },
    { type: 2, hero: 3 },
    { type: 3, hero: 2 },
    { type: 4, hero: 4 },
    { type: 7, hero: null },
  ];
  for (const c of cases) {
    const { flash, movie } = await readyMovie(t);
    const game = model(movie);
    const challenged = [];
    const original = game.challengeArena.bind(game);
    game.challengeArena = (i) => { challenged.push(i); return original(i); };
    let doneAt = null;
    role(movie, "NotificationManager").addEventListener("arenaDone", () => { doneAt = Date.now(); });
    const start = Date.now();
    command(flash, { cmd: 4178, type: c.type });
    const { report } = await untilReport(t, flash, 4178, 120000);
    assert.deepEqual(report, done(4178), `type ${c.type}`);
    if (c.hero === null) {
      assert.deepEqual(challenged, []);
      assert.ok(Date.now() - start >= 2000 && Date.now() - start <= 2100, "1 s after the frame check");
    } else {
      assert.deepEqual(challenged, [c.hero], `type ${c.type}`);
      assert.ok(Date.now() - doneAt >= 15000 && Date.now() - doneAt < 15200);
    }
    t.mock.timers.reset();
  }
});

test("4241 fights until no battles are left and reports 2 s later", async (t) => {
  const { flash, movie } = await readyMovie(t);
  const game = model(movie);
  game.today().multi = 8;
  command(flash, { cmd: 4241 });
  const { report } = await untilReport(t, flash, 4241, 200000);
  assert.deepEqual(report, done(4241));
  assert.equal(game.multiBattlesLeft(), 0);
  assert.equal(movie.client.sceneName(), CASTLE);
});

test("4529 donates once the guild panel is up; 4513 consults down to the limit; 4514 stops it", async (t) => {
  const { flash, movie } = await readyMovie(t);
  const game = model(movie);
  const before = game.guild.contribution;
  command(flash, { cmd: 4529, gold: 2000 });
  await advance(t, 1100);
  assert.deepEqual(flash.reports(4529), [done(4529)]);
  assert.equal(game.guild.contribution, before + 20);

  game.player.gold = 20000;
  command(flash, { cmd: 4513, limitGold: 10000, quality: 2 });
  const { report } = await untilReport(t, flash, 4513, 60000);
  assert.deepEqual(report, done(4513));
  assert.ok(game.player.gold <= 10000 + 2000 * 5);
  assert.equal(game.star.picked.length, 0, "every picked star sold or kept");
  assert.ok(game.star.bag.every((s) => s.quality > 2));

  game.player.gold = 500000;
  command(flash, { cmd: 4513, limitGold: 0 });
  await advance(t, 2000);
  command(flash, { cmd: 4514 });
  await advance(t, 0);
  const goldAfterStop = game.player.gold;
  await advance(t, 2000);
  assert.equal(game.player.gold, goldAfterStop, "no more consulting");
  assert.deepEqual(flash.reports(4514), [done(4514)]);
  assert.equal(flash.reports(4513).length, 1);
});

test("4513 reports result 1 when the gold does not cover the current astrologer", async (t) => {
  const { flash, movie } = await readyMovie(t);
  model(movie).player.gold = 3000;
  command(flash, { cmd: 4513, limitGold: 1000 });
  const { report } = await untilReport(t, flash, 4513, 5000);
  assert.deepEqual(report, { ...done(4513), result: 1 });
});

test("the backpack filter selects by kind and grade; 4561 sells what it selects", async (t) => {
  const { flash, movie } = await readyMovie(t);
  const game = model(movie);
  command(flash, { cmd: 4562, type: 1, maxGrade: 2 });
  command(flash, { cmd: 4562, type: 3, maxGrade: 2 });
  command(flash, { cmd: 4561 });
  await advance(t, 0);
  assert.deepEqual(flash.reports(4562), [done(4562), done(4562)]);
  assert.deepEqual(flash.reports(4561), [done(4561)]);
  // kept: equipment of grade 3 and the rune (runes not switched on)
  assert.deepEqual(game.goods.map((g) => g.templateId).sort(), [10002, 20001]);
});

test("automatic battle skills act in battle only while switched on", async (t) => {
  for (const isOn of [1, 0]) {
    const { flash, movie } = await readyMovie(t);
    command(flash, { cmd: 4577, isOn });
    let used = 0;
    role(movie, "NotificationManager").addEventListener("battleStart", () => {
      const battle = role(movie, "BattleManager").battle;
      const original = battle.useSkill.bind(battle);
      battle.useSkill = (slot) => { used += 1; return original(slot); };
    });
    command(flash, { cmd: 4178, type: 1 });
    await untilReport(t, flash, 4178, 120000);
    assert.equal(used > 0, isOn === 1, `isOn ${isOn}`);
    t.mock.timers.reset();
  }
});

test("campaign activities: temple, realm, world boss, mining, maze", async (t) => {
  const cases = [
    { cmd: 4449, expected: done(4449), after: (g) => g.training !== null },
    { cmd: 4433, expected: done(4433), after: (g) => g.today().realmHarvests === 3 },
    { cmd: 4417, now: BOSS_TIME, expected: done(4417), after: (g) => g.world.map && g.world.map.templateId === 6001 },
    { cmd: 4465, expected: done(4465), after: (g) => !g.hasMiningQuest() && g.world.scene === CASTLE },
    { cmd: 4273, arrange: (g) => { g.player.towerIndex = 30; }, expected: done(4273), after: (g) => !g.world.army.dead },
  ];
  for (const c of cases) {
    const { flash, movie } = await readyMovie(t, { now: c.now });
    const game = model(movie);
    if (c.arrange) c.arrange(game);
    command(flash, { cmd: c.cmd });
    const { report } = await untilReport(t, flash, c.cmd, 600000, 200);
    assert.deepEqual(report, c.expected, String(c.cmd));
    assert.ok(c.after(game), `${c.cmd} acted`);
    t.mock.timers.reset();
  }
});

test("temple refusals: manual play 1, already there 3", async (t) => {
  const { flash, movie } = await readyMovie(t);
  const game = model(movie);
  game.manualPlay = true;
  command(flash, { cmd: 4449 });
  game.manualPlay = false;
  game.enterCampaign(7001);
  command(flash, { cmd: 4449 });
  await advance(t, 0);
  assert.deepEqual(flash.reports(4449).map((r) => r.result), [1, 3]);
});

test("world boss closed and battlefield states", async (t) => {
  // 21:30: boss running, battlefield closed (past minute 29) -> 4545 result 2
  let m = await readyMovie(t, { now: BOSS_TIME });
  command(m.flash, { cmd: 4545 });
  await advance(t, 0);
  assert.deepEqual(m.flash.reports(4545), [{ ...done(4545), result: 2 }]);
  t.mock.timers.reset();
  // 13:10: boss closed -> 4417 result 1; battlefield open -> hauling, done when the battle report comes
  m = await readyMovie(t, { now: new Date(2026, 0, 5, 13, 10, 0).getTime() });
  command(m.flash, { cmd: 4417 });
  await advance(t, 0);
  assert.deepEqual(m.flash.reports(4417), [{ ...done(4417), result: 1 }]);
  const game = model(m.movie);
  command(m.flash, { cmd: 4545 });
  await advance(t, 360000, 500);
  assert.ok(game.today().battlefield === 1, "entered the battlefield");
  assert.ok(game.player.gold > 60000, "hauled ore for a score");
  assert.deepEqual(m.flash.reports(4545), [done(4545)]);
  game.today().battlefield = 2;
  command(m.flash, { cmd: 4545 });
  await advance(t, 0);
  assert.deepEqual(m.flash.reports(4545), [done(4545), { ...done(4545), result: 1 }]);
});

test("friends' farms: visited in turn and reported 5 to 10 s (4258) or 10 s (4263) after the last friend", async (t) => {
  for (const [cmd, min, max] of [[4258, 5000, 10000], [4263, 10000, 10000]]) {
    const { flash, movie } = await readyMovie(t);
    const game = model(movie);
    let lastFriendAt = null;
    const original = game.enterFarm.bind(game);
    game.enterFarm = (id) => { lastFriendAt = Date.now(); return original(id); };
    command(flash, { cmd });
    const { report } = await untilReport(t, flash, cmd, 60000, 100);
    assert.deepEqual(report, done(cmd));
    const waited = Date.now() - lastFriendAt - 1500;
    assert.ok(waited >= min - 100 && waited <= max + 100, `${cmd} waited ${waited}`);
    assert.equal(game.world.scene, CASTLE);
    if (cmd === 4258) assert.ok(game.farm.friends.every((f) => f.fields.every((x) => !x.weeds && !x.pests && !x.withered)));
    else assert.equal(game.today().stolen.size, 3);
    t.mock.timers.reset();
  }
});

test("4497 says the text (default \"Hello to world\") in the world channel without a report", async (t) => {
  const { flash, movie } = await readyMovie(t);
  command(flash, { cmd: 4497, Msg: "" });
  command(flash, { cmd: 4497, Msg: "大家好" });
  await advance(t, 1000);
  assert.deepEqual(model(movie).chat.slice(-2).map((m) => [m.channel, m.Message]), [[1, "Hello to world"], [1, "大家好"]]);
  assert.deepEqual(flash.reports(4497), []);
});

test("4274 mop-up of the maze: rule on the number, done about 4 s after the end", async (t) => {
  const cases = [
    { num: 0, towerIndex: 5, expected: 0, floor: 12 },
    { num: 3, towerIndex: 5, expected: 0, floor: 3 },
    { num: 5, towerIndex: 5, expected: 1, floor: 5 },
    { num: 13, towerIndex: 20, expected: 1, floor: 20 },
  ];
  for (const c of cases) {
    const { flash, movie } = await readyMovie(t);
    const game = model(movie);
    game.player.towerIndex = c.towerIndex;
    let overAt = null;
    role(movie, "NotificationManager").addEventListener("mazeMopupOver", () => { overAt = Date.now(); });
    command(flash, { cmd: 4274, num: c.num });
    const { report } = await untilReport(t, flash, 4274, 60000);
    assert.deepEqual(report, { ...done(4274), result: c.expected }, JSON.stringify(c));
    assert.equal(game.player.towerIndex, c.floor);
    if (c.expected === 0) assert.ok(Date.now() - overAt >= 4000 && Date.now() - overAt < 4200);
    t.mock.timers.reset();
  }
});
