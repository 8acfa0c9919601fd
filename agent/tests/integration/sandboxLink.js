// The movie against the sandbox game's server over HTTP, with an engine stand-in listening on the link
// port: the game page's flashvars, the real login service and its key, the packed game client, the ready
// handshake over TCP and one command answered. Run by CTest with SANDBOX_SERVER (skipped without it, or
// failed when CI=true); real I/O, every wait bounded.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const net = require("node:net");
const path = require("node:path");
const { createFlash, createPage } = require("../support/flashStandIn");
const { decodeFrames } = require("../support/frames");
const { CLASS_PATHS } = require("../support/harness");
const { Movie } = require("../../src/Movie");
const { needs, requireBuilt } = require("../support/needs");
const { startSandbox, waitFor } = require(path.resolve(__dirname, "..", "..", "..", "sandbox", "tests", "http",
  "sandboxServer.js"));

const serverPath = process.env.SANDBOX_SERVER;
const usable = serverPath && fs.existsSync(serverPath);

// The engine's side of the link: collects the frames the movie sends.
async function startEngine(t) {
  const engine = { bytes: Buffer.alloc(0), frames: () => decodeFrames(Uint8Array.from(engine.bytes)) };
  const server = net.createServer((socket) => {
    socket.on("data", (d) => { engine.bytes = Buffer.concat([engine.bytes, d]); });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(10000, "127.0.0.1", resolve);
  });
  t.after(() => server.close());
  return engine;
}

function flashvarsOf(html) {
  const m = /<param name="flashvars" value="([^"]*)">/.exec(html);
  const params = Object.fromEntries(new URLSearchParams(m[1].replace(/&amp;/g, "&")));
  return params;
}

test("the movie logs in at the sandbox and answers the engine over the link", needs(usable, "no sandbox server"), async (t) => {
  requireBuilt(usable, "no sandbox server");
  const { base } = await startSandbox(t, serverPath);
  const engine = await startEngine(t);
  const html = await (await fetch(`${base}/game.jsp?account=demo1`)).text();
  const web = async (url, options = {}) => {
    const target = new URL(url, `${base}/game.jsp`);
    const init = { method: options.method || "GET" };
    if (options.data && init.method === "POST") init.body = new URLSearchParams(options.data);
    const res = await fetch(target, init);
    return { status: res.status, text: await res.text() };
  };
  let flash = null;
  const page = createPage({ IsDesktop: () => setTimeout(() => flash.callFromPage("SetIsDesktop"), 0) });
  flash = createFlash({ parameters: { ...flashvarsOf(html), readyId: "4" }, page, web, realSocket: true });
  const movie = new Movie(flash);
  const started = movie.start();
  t.after(() => movie.hook && movie.hook._timer && movie.hook._timer.stop());
  assert.equal(await started, true);
  await waitFor("the table request", () => page.callsTo("alert").length > 0);
  flash.callFromPage("CallMethod", JSON.stringify({ cmd: 4099, json: CLASS_PATHS }));
  const ready = await waitFor("the handshake", () => engine.frames().find((f) => f.code === 4097));
  assert.deepEqual(ready.json.data, { isReady: 1, readyId: 4 });
  assert.equal(ready.json.PlayerInfo.nickName, "北风");
  flash.callFromPage("CallMethod", JSON.stringify({ cmd: 4113 }));
  const signed = await waitFor("the sign-in state", () => engine.frames().find((f) => f.code === 4113));
  assert.deepEqual(signed.json, { cmd: 4113, result: 0, data: { hasSigned: false } });
  flash.sockets.forEach((s) => s.close());
});
