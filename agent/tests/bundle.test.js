// The built movie script, run the way the movie runtime runs it: it logs in, starts the game client,
// waits for the class-path table and sends the ready handshake; commands reach it through "CallMethod".
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { startMovie, advance, sendTable, command } = require("./support/harness");
const { needs, requireBuilt } = require("./support/needs");

const file = process.env.NORRMOVIE_FILE;
const script = file && fs.existsSync(file) ? fs.readFileSync(file, "utf8") : null;

test("the built movie logs in, shakes hands and serves a command", needs(script, "no built movie"), async (t) => {
  requireBuilt(script, "no built movie");
  const { flash, site, page } = await startMovie(t, { script, parameters: { user: "demo1", key: "pw1", readyId: "2" } });
  await advance(t, 3000);
  assert.equal(site.logins.length, 1);
  assert.equal(site.logins[0].plain.split("|")[0], "demo1");
  assert.ok(page.callsTo("alert").length >= 1);
  sendTable(flash);
  await advance(t, 1000);
  const [ready] = flash.reports(4097);
  assert.deepEqual(ready.data, { isReady: 1, readyId: 2 });
  command(flash, { cmd: 4113 });
  await advance(t, 100);
  assert.deepEqual(flash.reports(4113), [{ cmd: 4113, result: 0, data: { hasSigned: false } }]);
});
