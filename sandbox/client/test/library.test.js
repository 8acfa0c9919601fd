// The packed libraries as the movie runtime runs them: every class path of the desktop program's table
// resolves, and the entry class starts a game that the managers then drive.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { ManualClock } = require("../model/GameClock");
const { CLASS_PATHS } = require("../classes/classPaths");

async function loadLibrary(file) {
  const { packLibrary, LIBRARIES } = await import(pathToFileURL(path.join(__dirname, "..", "pack.mjs")).href);
  const definitions = new Map();
  const lib = {
    define: (classPath, value) => definitions.set(classPath, value),
    getDefinition: (classPath) => {
      if (!definitions.has(classPath)) throw new ReferenceError(classPath);
      return definitions.get(classPath);
    },
    flash: {
      stage: { root: null },
      loadURL: (url) => Promise.resolve({ status: 200, text: url.includes("loginselectlist?username=demo1&site=s1")
        ? '<Result><Item ID="10001" NickName="北风 &amp; co" Site="s1" Active="true" /></Result>'
        : url.startsWith("/service/gameclock?") ? '<Result zoneOffset="32400" time="" />' : "" }),
    },
  };
  new Function("lib", packLibrary(LIBRARIES[file]))(lib);
  return lib;
}

async function startedGame(userId = 10001) {
  const lib = await loadLibrary("2.png");
  const clock = new ManualClock(Date.UTC(2026, 0, 5, 12, 10));
  const Yishi = lib.getDefinition("yishi.lunch.Yishi");
  const Loader = lib.getDefinition("yishi.lunch.StartupResourceLoaderII");
  const yishi = new Yishi();
  let complete = 0;
  Loader.Instance.addEventListener("coreSetupLoadComplete", () => complete++);
  yishi.setup({ requestPath: "/service/" }, { user: "demo1", userId: String(userId), site: "s1" }, 2, clock);
  const cls = (role) => lib.getDefinition(CLASS_PATHS[role]);
  return { lib, clock, cls, complete: () => complete };
}

test("every class path of the table resolves, and the entry classes", async () => {
  const lib = await loadLibrary("2.png");
  assert.equal(Object.keys(CLASS_PATHS).length, 73);
  for (const [role, classPath] of Object.entries(CLASS_PATHS)) {
    assert.ok(lib.getDefinition(classPath), `${role} -> ${classPath}`);
  }
  assert.equal(typeof lib.getDefinition("yishi.lunch.Yishi"), "function");
  assert.equal(typeof lib.getDefinition("yishi.lunch.StartupResourceLoaderII").Instance.clearCoreCache, "function");
  assert.equal(lib.getDefinition(CLASS_PATHS.MGR_SOCKET), lib.getDefinition(CLASS_PATHS.SocketManager));
});

test("the registration and loading modules define their classes", async () => {
  assert.equal((await loadLibrary("1.png")).getDefinition("choicefigure.ChoiceFigure").MODULE, "choicefigure");
  assert.equal(typeof (await loadLibrary("mainloading.png")).getDefinition("mainloading.MainLoading"), "function");
});

test("the game starts in the castle and reports the end of its start-up", async () => {
  const { clock, cls, complete } = await startedGame();
  await new Promise((resolve) => setImmediate(resolve));  // the web service's answers
  assert.equal(cls("SceneManager").Instance.currentScene, null, "no scene while starting");
  clock.advance(1500);
  assert.equal(complete(), 1);
  assert.equal(cls("SceneManager").Instance.currentScene, cls("SceneType").CASTLE);
  assert.equal(cls("PlayerManager").Instance.playerInfo.userId, 10001);
  assert.equal(cls("PlayerManager").Instance.playerInfo.nickName, "北风 & co", "read from the character list");
  assert.equal(cls("PlayerManager").Instance.playerInfo.sysCurtime, "2026-01-05 21:10:01", "on the server's zone");
});

test("managers drive the rules: sign-in, mop-up refusal, no guild", async () => {
  const { clock, cls } = await startedGame(10004);
  clock.advance(1500);
  assert.equal(cls("DayGuideManager").Instance.hasSigned(), false);
  assert.equal(cls("DayGuideSocketOutManager").Instance.sendSignIn().ok, true);
  assert.equal(cls("DayGuideManager").Instance.hasSigned(), true);
  assert.equal(cls("ConsortiaManager").Instance.hasConsortia, false);
  assert.deepEqual(cls("ConsortiaSocketOutManager").Instance.sendPray(), { ok: false, reason: "noGuild" });
  const arrived = [];
  cls("CampaignManager").Instance.addEventListener(cls("CampaignMapEvent").ARMY_ARRIVED, (e) => arrived.push(e.data));
  assert.equal(cls("CampaignSocketOutManager").Instance.sendEnterCampaign(1001).ok, true);
  assert.equal(cls("SceneManager").Instance.campaignType, cls("CampaignTemplate").SINGLE);
  const node = cls("CampaignManager").Instance.nearest(cls("PosType").MONSTER);
  cls("CampaignSocketOutManager").Instance.sendMoveArmy(node.id);
  clock.advance(5000);
  assert.deepEqual(arrived, [{ nodeId: node.id, kind: cls("PosType").MONSTER }]);
  assert.equal(cls("SceneManager").Instance.currentScene, cls("SceneType").BATTLE);
  assert.equal(cls("BattleManager").Instance.battle.started, true);
});
