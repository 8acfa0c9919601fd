// Accounts without a character reach the game: the movie (agent/) logs "newbie" and "partner1" in at the
// sandbox server, the registration module makes the character (figure choice, or the partner activation
// with the account's "rid") and loads the game page again; the movie of the reloaded page then finds the
// character, starts the game and sends the ready handshake once the castle is up. Real HTTP to the
// server; the page, the movie runtime and the link are the movie's test stand-ins. Run by CTest with
// SANDBOX_SERVER and NODE_PATH (the movie's npm packages); every wait is bounded.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { startSandbox, waitFor } = require("./sandboxServer");

const AGENT = path.resolve(__dirname, "..", "..", "..", "agent");
const { createFlash, createPage } = require(path.join(AGENT, "tests", "support", "flashStandIn"));
const { Movie } = require(path.join(AGENT, "src", "Movie"));
const { needs, requireBuilt } = require(path.join(AGENT, "tests", "support", "needs"));
const { CLASS_PATHS } = require(path.resolve(__dirname, "..", "..", "client", "classes", "classPaths"));

const serverPath = process.env.SANDBOX_SERVER;

// The game page of `user` as a browser position shows it: each load runs a new movie with the page's
// flashvars; location.reload() loads the page again.
function gamePage(t, base, flashvars) {
  const web = async (url, options = {}) => {
    const init = { method: options.method || "GET" };
    if (options.data && init.method === "POST") init.body = new URLSearchParams(options.data);
    const res = await fetch(new URL(url, `${base}/game.jsp`), init);
    return { status: res.status, text: await res.text() };
  };
  const loads = [];
  const load = () => {
    let flash = null;
    const page = createPage({ IsDesktop: () => setTimeout(() => flash.callFromPage("SetIsDesktop"), 0) });
    page.document.defaultView.location.reload = () => setTimeout(load, 0);
    flash = createFlash({ parameters: { ...flashvars, readyId: "3" }, page, web });
    const movie = new Movie(flash);
    t.after(() => movie.hook && movie.hook._timer && movie.hook._timer.stop());
    loads.push({ movie, flash, page, started: movie.start() });
  };
  load();
  return loads;
}

test("accounts without a character make one and reach the castle", needs(serverPath, "no sandbox server"),
  async (t) => {
    requireBuilt(serverPath, "no sandbox server");
    const { base } = await startSandbox(t);
    await Promise.all(["newbie", "partner1"].map(async (user) => {
      const html = await (await fetch(`${base}/game.jsp?account=${user}`)).text();
      const m = /<param name="flashvars" value="([^"]*)">/.exec(html);
      const flashvars = Object.fromEntries(new URLSearchParams(m[1].replace(/&amp;/g, "&")));
      assert.equal(!!flashvars.rid, user === "partner1");
      const loads = gamePage(t, base, flashvars);
      assert.equal(await loads[0].started, true);
      assert.equal(loads[0].movie.state, "creating", user);
      await waitFor(`${user}: the page loaded again`, () => loads.length === 2);
      const again = loads[1];
      assert.equal(await again.started, true);
      assert.equal(again.movie.state, "started", `${user}: the character exists now`);
      await waitFor("the table request", () => again.page.callsTo("alert").length > 0);
      again.flash.callFromPage("CallMethod", JSON.stringify({ cmd: 4099, json: CLASS_PATHS }));
      const ready = await waitFor(`${user}: the handshake`, () => again.flash.linkFrames().find((f) => f.code === 4097));
      assert.deepEqual(ready.json.data, { isReady: 1, readyId: 3 });
      assert.equal(ready.json.PlayerInfo.nickName, "新手");
      assert.equal(again.movie.client.sceneName(), "CastleScene");
      assert.equal(loads.length, 2, "loaded once more, not again and again");
    }));
  });
