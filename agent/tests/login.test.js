// Start-up and login: flashvars, configuration, character list, the encrypted login, the queue, the
// error texts and the return to the start page, the core library and the character creation.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startMovie, advance } = require("./support/harness");
const { LOGIN_ERROR_TEXTS } = require("../src/texts");

test("a playable account logs in and starts the game client", async (t) => {
  const { flash, movie, site, page, started } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" } });
  await advance(t, 3000);
  assert.equal(await started, true);
  assert.deepEqual(page.callsTo("isSafeFlash")[0].args, ["10,3,0,0"]);
  assert.deepEqual(page.callsTo("SetTitleText")[0].args, ["北境-s1"]);
  assert.deepEqual(page.callsTo("SetVerText")[0].args, ["2.0.7"]);
  assert.match(flash.loads[0].url, /^config\.xml\?rnd=0\.\d+/);
  assert.deepEqual(site.selectLists.filter((q) => q.rnd).map((q) => [q.username, q.site]), [["demo1", "s1"]]);
  const [login] = site.logins;
  assert.equal(login.to, "login");
  const [name, password, temp, userId] = login.plain.split("|");
  assert.deepEqual([name, password, userId], ["demo1", "pw1", "10001"]);
  assert.ok(Number(temp) >= 0 && Number(temp) < 10000000);
  assert.equal(login.form.client, "true", "the page answered IsDesktop");
  assert.equal(login.form.site, "s1");
  assert.deepEqual(flash.policyFiles, ["xmlsocket://127.0.0.1:843"]);
  assert.equal(movie.checksums.get("2.png"), "0123456789abcdef0123456789abcdef");
  assert.equal(movie.config.root.getElementsByTagName("SocktPath")[0].getAttribute("value"), "127.0.0.1");
  assert.equal(movie.config.root.getElementsByTagName("SocktPath")[0].getAttribute("SocketPort"), "9100");
  assert.equal(page.callsTo("setSelfAdapting").length, 1);
  assert.equal(movie.account.userId, 10001);
  assert.equal(movie.state, "started");
  assert.equal(movie.screen.loading, false, "closed by coreSetupLoadComplete");
});

test("a one-character config flashvar is ignored; a longer one is the configuration address", async (t) => {
  for (const [config, expected] of [["x", /^config\.xml\?rnd=/], ["/game/cfg.xml", /^\/game\/cfg\.xml\?rnd=/]]) {
    const { flash } = await startMovie(t, { parameters: { user: "demo1", key: "pw1", config } });
    await advance(t, 10);
    assert.match(flash.loads[0].url, expected);
    t.mock.timers.reset();
  }
});

test("p2 chooses login2, except the text \"undefined\"", async (t) => {
  const cases = [
    { user: "demo4", key: "pw4", p2: "partnerP2", to: "login2", ok: true },
    { user: "demo1", key: "pw1", p2: "undefined", to: "login", ok: true },
  ];
  for (const c of cases) {
    const { site, movie } = await startMovie(t, { parameters: { user: c.user, key: c.key, p2: c.p2 } });
    await advance(t, 3000);
    assert.equal(site.logins[0].to, c.to);
    assert.equal(site.logins[0].form.p2, c.p2);
    assert.equal(movie.state === "started", c.ok, c.user);
    t.mock.timers.reset();
  }
});

test("a queued login asks again at the queue's pace and shows the place", async (t) => {
  const { site, movie } = await startMovie(t, { parameters: { user: "queue1", key: "pwq" } });
  await advance(t, 100);
  assert.equal(site.logins.length, 1);
  assert.match(movie.screen.text, /^您当前所处列队位置：320，预计等待时间：6分钟以内$/);
  // 320 -> 30 s, 250 -> 20 s, 150 -> 10 s, 60 -> 5 s
  const waits = [30000, 20000, 10000, 5000];
  for (const [i, wait] of waits.entries()) {
    await advance(t, wait - 200);
    assert.equal(site.logins.length, i + 1, `no new request before ${wait} ms`);
    await advance(t, 200);
    assert.equal(site.logins.length, i + 2, `asked again after ${wait} ms`);
  }
  const temps = site.logins.map((l) => l.plain.split("|")[2]);
  assert.equal(new Set(temps).size > 1, true, "a fresh temporary password per login");
  await advance(t, 3000);
  assert.equal(movie.state, "started");
});

test("every login error shows its text, then returns to the start page after 3 s", async (t) => {
  const messages = [...Object.keys(LOGIN_ERROR_TEXTS).filter((m) => m !== "Login Succeed"), "Something New"];
  for (const message of messages) {
    const { page, movie } = await startMovie(t, {
      parameters: { user: "errX", key: "pw" },
      siteOptions: { accounts: [{ user: "errX", password: "pw", userId: 0, active: true, answer: message }] },
    });
    await advance(t, 100);
    const shown = (LOGIN_ERROR_TEXTS[message] ?? message) + "，3秒后返回登录页面";
    assert.equal(movie.screen.text, shown, message);
    await advance(t, 2800);
    assert.equal(page.callsTo("setAllowLeave").length, 0);
    assert.deepEqual(page.navigations, []);
    await advance(t, 200);
    assert.equal(page.callsTo("setAllowLeave").length, 1);
    assert.deepEqual(page.navigations, ["/entry.html?from=s1"]);
    t.mock.timers.reset();
  }
});

test("answers without a message, refusals of the key and a successful answer with userId 0 are login errors", async (t) => {
  const cases = [
    { parameters: { user: "errsilent", key: "pwe" }, text: "error，3秒后返回登录页面" },
    { parameters: { user: "demo1", key: "wrong" }, text: "登陆失败，3秒后返回登录页面" },
    { parameters: { user: "zero", key: "pz" }, text: "登陆成功，3秒后返回登录页面",
      siteOptions: { accounts: [{ user: "zero", password: "pz", userId: 0, active: true }] } },
  ];
  for (const c of cases) {
    const { movie } = await startMovie(t, c);
    await advance(t, 100);
    assert.equal(movie.screen.text, c.text);
    t.mock.timers.reset();
  }
});

test("start-up failures stop with their texts", async (t) => {
  const cases = [
    { siteOptions: { config: "<root><other/></root>" }, text: "Load config file fail! Please try again later!" },
    { siteOptions: { fail: { "config.xml": 1 } }, text: "Load config file fail! Please try again later!" },
    { siteOptions: { fail: { "/service/loginselectlist": 1 } }, text: "Load selectList fail! Please try again later!" },
  ];
  for (const c of cases) {
    const { movie, site, page } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" }, siteOptions: c.siteOptions });
    await advance(t, 100);
    assert.equal(movie.screen.text, c.text);
    assert.deepEqual(page.callsTo("alert").map((call) => call.args), [[c.text]], "the host hears it");
    assert.equal(site.logins.length, 0);
    t.mock.timers.reset();
  }
});

test("an unknown site shows its name and returns to the first site's start page", async (t) => {
  const { movie, page } = await startMovie(t, { parameters: { user: "demo1", key: "pw1", site: "s9" } });
  await advance(t, 100);
  assert.equal(movie.screen.text, "找不到站点：s9，3秒后返回登录页面");
  assert.deepEqual(page.callsTo("alert").map((call) => call.args), [["找不到站点：s9，3秒后返回登录页面"]]);
  await advance(t, 3000);
  assert.deepEqual(page.navigations, ["/entry.html?from=s1"]);
  assert.equal(page.callsTo("setAllowLeave").length, 1);
});

test("the core library: load errors retry from the backup path, three give up", async (t) => {
  const cases = [
    { fail: { "/res/2.png": 1 }, started: true, loads: ["/res/2.png", "/backup/2.png"] },
    { fail: { "/res/2.png": 1, "/backup/2.png": 2 }, started: false,
      loads: ["/res/2.png", "/backup/2.png", "/backup/2.png"] },
  ];
  for (const c of cases) {
    const { movie, flash } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" }, siteOptions: { fail: c.fail } });
    await advance(t, 3000);
    assert.deepEqual(flash.loads.map((l) => l.url).filter((u) => u.endsWith("2.png")), c.loads);
    assert.equal(movie.state === "started", c.started);
    if (!c.started) assert.equal(movie.screen.text, "找不到游戏资源");
    t.mock.timers.reset();
  }
});

test("an entry class that fails to start discards the saved core, logs the error and loads again", async (t) => {
  const broken = "lib.define('yishi.lunch.StartupResourceLoaderII', { Instance: { addEventListener() {}, " +
    "clearCoreCache() { globalThis.__coreCleared = (globalThis.__coreCleared || 0) + 1; } } });" +
    "lib.define('yishi.lunch.Yishi', class { setup() { throw new Error('bad core'); } });";
  const { movie, site, flash } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" },
    siteOptions: { libraryText: { "2.png": broken } } });
  await advance(t, 3000);
  assert.equal(movie.screen.text, "找不到游戏资源");
  assert.equal(flash.loads.filter((l) => l.url.endsWith("2.png")).length, 5);
  assert.equal(globalThis.__coreCleared, 5);
  assert.equal(site.errorLogs.length, 5);
  assert.equal(site.errorLogs[0].text, "UserId:10001  解析核心库异常，重新请求2.png" + "bad core");
  assert.equal(site.errorLogs[0].level, 5000);
  delete globalThis.__coreCleared;
});

test("an account without a character opens the character creation instead of the game", async (t) => {
  for (const user of ["newbie", "partner1"]) {
    const { movie, flash, site } = await startMovie(t, { parameters: { user, key: user === "newbie" ? "pwn" : "pwp",
      rid: user === "partner1" ? "r-77" : "" } });
    await advance(t, 500);
    assert.equal(site.logins[0].plain.split("|")[3], "0");
    assert.equal(movie.state, "creating", user);
    assert.ok(flash.loads.some((l) => l.url === "/res/1.png"));
    assert.ok(!flash.loads.some((l) => l.url.endsWith("2.png") || l.url.endsWith("mainloading.png")));
    t.mock.timers.reset();
  }
});

test("the login secret is PKCS #1 v1.5 with random padding and a percent-escaped UTF-8 name", async (t) => {
  const { site } = await startMovie(t, {
    parameters: { user: "北风 1", key: "p|w" },
    siteOptions: { accounts: [{ user: "北风 1", password: "p|w", userId: 0, active: false }] },
  });
  await advance(t, 100);
  const [login] = site.logins;
  assert.equal(login.plain.split("|")[0], "%E5%8C%97%E9%A3%8E%201");
  assert.ok(login.padding.length >= 8 && !login.padding.includes(0));
});
