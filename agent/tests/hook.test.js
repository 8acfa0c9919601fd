// The hook: "CallMethod", the link opened once, "DebugInfo:Const" until the class-path table arrives, the
// ready handshake once a scene exists; the link's framing and its rules for what is never sent.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startMovie, readyMovie, advance, sendTable, command } = require("./support/harness");
const { LocalLink, encodeFrame, linkPortOf } = require("../src/LocalLink");
const { decodeFrames, recordingLink } = require("./support/frames");

test("no handshake before the class-path table; \"DebugInfo:Const\" once a second meanwhile", async (t) => {
  const { flash, page } = await startMovie(t, { parameters: { user: "demo1", key: "pw1", readyId: "3" } });
  await advance(t, 3000);
  assert.equal(typeof flash.callbacks.CallMethod, "function");
  assert.deepEqual(flash.sockets.map((s) => [s.host, s.port]), [["localhost", 10000]]);
  const before = page.callsTo("alert").length;
  await advance(t, 5000);
  const alerts = page.callsTo("alert").slice(before);
  assert.equal(alerts.length, 5);
  assert.ok(alerts.every((a) => a.args[0] === "DebugInfo:Const"));
  assert.deepEqual(flash.reports(), []);
  // commands before the table do nothing
  assert.equal(command(flash, { cmd: 4131 }), true);
  assert.equal(command(flash, { cmd: 4099, json: {} }), true, "an empty table is ignored");
  await advance(t, 1000);
  assert.deepEqual(flash.reports(), []);
  assert.equal(page.callsTo("alert").length, before + 6);

  assert.equal(sendTable(flash), true);
  await advance(t, 1000);
  const [ready, ...rest] = flash.reports();
  assert.deepEqual(rest, []);
  assert.equal(ready.cmd, 4097);
  assert.deepEqual(ready.data, { isReady: 1, readyId: 3 });
  assert.equal(ready.PlayerInfo.userId, 10001);
  assert.equal(page.callsTo("alert").length, before + 6, "no more asking once the table is there");
  await advance(t, 5000);
  assert.equal(flash.reports(4097).length, 1, "the handshake is sent once");
  assert.equal(flash.sockets.length, 1, "the link is opened once");
});

test("the handshake waits for the game's first scene", async (t) => {
  const { flash, movie } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" } });
  while (!flash.callbacks.CallMethod) await advance(t, 10);
  assert.equal(movie.client.scene(), null);
  sendTable(flash);
  await advance(t, 1000);
  assert.deepEqual(flash.reports(), [], "hooked, the game not in a scene yet");
  await advance(t, 3000);
  assert.equal(flash.reports(4097).length, 1);
});

test("the player record carries every member, a Chinese name as unescaped UTF-8", async (t) => {
  const { flash } = await readyMovie(t);
  const frame = flash.linkFrames().find((f) => f.code === 4097);
  assert.ok(frame.body.includes(Buffer.from('"nickName":"北风"', "utf8")));
  assert.equal(frame.length, frame.body.length);
  assert.deepEqual(Object.keys(frame.json.PlayerInfo).sort(), ["active", "exp", "gold", "grades", "hp", "maxExp",
    "maxHP", "nickName", "point", "poputlation", "strategy", "sysCurtime", "towerIndex", "towerMaxIndx", "userId",
    "waterCrystal", "weary"].sort());
  assert.equal(typeof frame.json.PlayerInfo.sysCurtime, "string");
  assert.equal(frame.json.PlayerInfo.towerMaxIndx, 12);
});

test("a readyId that is missing or not a number announces robot 0", async (t) => {
  for (const readyId of ["", "x"]) {
    const { flash } = await readyMovie(t, { parameters: { readyId } });
    assert.equal(flash.reports(4097)[0].data.readyId, 0);
    t.mock.timers.reset();
  }
});

test("the link secret from the flashvars is the handshake's one extra member, the rest byte for byte as without", async (t) => {
  const handshake = async (parameters) => {
    const { flash } = await readyMovie(t, { parameters });
    t.mock.timers.reset();
    return Buffer.from(flash.linkFrames().find((f) => f.code === 4097).body).toString("utf8");
  };
  const plain = await handshake({});
  assert.match(plain, /^\{"cmd":4097,"data":\{"isReady":1,"readyId":3\},"PlayerInfo":\{.*\}\}$/);
  // [flashvars, the handshake's body]
  const cases = [
    [{ linkSecret: "" }, plain],
    [{ linkSecret: "9f0e" + "a".repeat(60) }, `${plain.slice(0, -1)},"linkSecret":"9f0e${"a".repeat(60)}"}`],
    [{ linkSecret: "x\"y" }, `${plain.slice(0, -1)},"linkSecret":"x\\"y"}`],
  ];
  for (const [parameters, body] of cases) assert.equal(await handshake(parameters), body, JSON.stringify(parameters));
});

test("unknown codes and text that is not JSON do nothing and answer true", async (t) => {
  const { flash } = await readyMovie(t);
  const before = flash.linkFrames().length;
  for (const text of ['{"cmd":1234}', '{"cmd":0}', "not json", '{"nocmd":1}', "[]"]) {
    assert.equal(flash.callFromPage("CallMethod", text), true);
  }
  await advance(t, 20000);
  assert.equal(flash.linkFrames().length, before);
});

test("after the engine closes the link the movie stays disconnected and drops its reports", async (t) => {
  const { flash } = await readyMovie(t);
  flash.sockets[0].peerClose();
  command(flash, { cmd: 4242 });
  await advance(t, 2000);
  assert.equal(flash.sockets.length, 1);
  assert.deepEqual(flash.reports(4242), []);
});

test("frames: big-endian code and length, UTF-8 body; status reports with a code of 0 or below are not sent", () => {
  const frame = encodeFrame(4113, { cmd: 4113, data: { s: "é\"\\\n" } });
  assert.deepEqual([...frame.subarray(0, 8)], [0, 0, 0x10, 0x11, 0, 0, 0, frame.length - 8]);
  assert.equal(Buffer.from(frame.subarray(8)).toString("utf8"), '{"cmd":4113,"data":{"s":"é\\"\\\\\\n"}}');
  const written = [];
  const link = new LocalLink({ Socket: class { connect() { this.connected = true; } writeBytes(b) { written.push(...b); } flush() {} } });
  link.connect();
  for (const code of [0, -1]) assert.equal(link.status(code), false);
  assert.equal(link.status(4131, 1), true);
  assert.deepEqual(decodeFrames(Uint8Array.from(written)).map((f) => f.json),
    [{ cmd: 4131, result: 1, scene: "no scene", sceneType: -1 }]);
});

test("a report too long for the link is replaced by a diagnostic", () => {
  const written = [];
  const link = new LocalLink({ Socket: class { connect() { this.connected = true; } writeBytes(b) { written.push(...b); } flush() {} } });
  link.connect();
  assert.equal(link.data(4498, { text: "x".repeat(11000) }), false);
  const [only] = decodeFrames(Uint8Array.from(written));
  assert.equal(only.code, 39321);
  assert.match(only.json.logMsg, /4498/);
});

test("what the engine could not read never goes out as it was: lone surrogate halves, bad codes, no JSON", () => {
  const { link, bytes, clear } = recordingLink();
  const cyclic = { name: "castle" };
  cyclic.self = cyclic;
  const cases = [
    // [message, sent, the body as the engine reads it (or the code of what goes out instead)]
    [{ cmd: 4098, data: { nickName: "北风\ud83d" } }, true, '{"cmd":4098,"data":{"nickName":"北风\ufffd"}}'],
    [{ cmd: 4498, data: { "\udc00": "\\ud800 \\\ud800" } }, true, '{"cmd":4498,"data":{"\ufffd":"\\\\ud800 \\\\\ufffd"}}'],
    [{ cmd: 4098, data: { nickName: "😀" } }, true, '{"cmd":4098,"data":{"nickName":"😀"}}'],
    [{ cmd: 0x80000000 }, false, null],
    [{ cmd: 4113.5 }, false, null],
    [{ cmd: "4113" }, false, null],
    [{ data: {} }, false, null],
    [{ cmd: 4098, data: cyclic }, false, 39321],
    [{ cmd: 4098, data: { gold: 10n } }, false, 39321],
  ];
  for (const [message, sent, expected] of cases) {
    clear();
    assert.equal(link.send(message), sent, JSON.stringify(String(message.cmd)));
    const frames = decodeFrames(bytes());
    if (expected === null) assert.deepEqual(frames, []);
    else if (typeof expected === "number") assert.deepEqual(frames.map((f) => f.code), [expected]);
    else assert.deepEqual(frames.map((f) => [f.code, f.text]), [[message.cmd, expected]]);
  }
});

test("the chat report keeps the newest lines that fit, however many short lines the chat holds", () => {
  const { handlers } = require("../src/commands/daily");
  for (const count of [10, 400, 1200]) {
    const chat = Array.from({ length: count }, (_, i) => ({ channel: i % 3, Message: `m${i}` }));
    const { link, bytes } = recordingLink();
    handlers[4498]({ client: { chatMessages: () => chat }, link }, { cmd: 4498 }, null);
    const [report] = decodeFrames(bytes());
    assert.equal(report.code, 4498, `${count} lines`);
    const lines = Object.values(report.json.data).map((m) => m.Message);
    assert.ok(lines.length > 0 && lines.length <= count);
    assert.deepEqual(lines, chat.slice(count - lines.length).map((m) => m.Message));
  }
});

test("the link port is the flashvar \"linkPort\" when it names a port, else 10000", () => {
  const cases = [
    [undefined, 10000], ["", 10000], ["10001", 10001], [" 20000 ", 20000], ["65535", 65535], ["1", 1],
    ["0", 10000], ["65536", 10000], ["-5", 10000], ["10001x", 10000], ["1e4", 10000], ["0x2711", 10000],
  ];
  for (const [value, port] of cases) {
    assert.equal(linkPortOf(value === undefined ? {} : { linkPort: value }), port, `linkPort=${value}`);
  }
  assert.equal(linkPortOf(undefined), 10000);
  assert.equal(linkPortOf({ linkPort: 10001 }), 10000, "only the flashvars' texts count");
});

test("the robot id is the decimal \"readyId\" starts with, or 0 where the engine could not take it as an int", () => {
  const { robotIdOf } = require("../src/Movie");
  const cases = [["3", 3], [" 5x", 5], ["-0", 0], ["", 0], ["x3", 0], ["2147483647", 2147483647],
    ["2147483648", 0], ["4294967297", 0], ["99999999999999999999", 0], ["1e21", 1], [undefined, 0]];
  for (const [text, id] of cases) assert.ok(Object.is(robotIdOf(text), id), `readyId=${text}`);
});

test("a movie told another link port hands over there, and only there", async (t) => {
  const { flash } = await readyMovie(t, { parameters: { linkPort: "10007" }, linkPort: 10007 });
  assert.deepEqual(flash.sockets.map((s) => [s.host, s.port]), [["localhost", 10007]]);
  const [ready] = flash.reports(4097);
  assert.deepEqual(ready.data, { isReady: 1, readyId: 3 });
});
