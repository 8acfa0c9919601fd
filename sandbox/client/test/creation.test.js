// The registration module "1.png" as the movie runs it for an account without a character: the figure
// choice or the partner activation asked of the web service, and the game page loaded again once the
// character exists.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

function fakeDocument() {
  const doc = { reloads: 0 };
  doc.defaultView = { location: { reload: () => { doc.reloads += 1; } } };
  doc.createElement = (tagName) => ({ tagName, ownerDocument: doc, style: {}, children: [], textContent: "",
    appendChild(child) { this.children.push(child); return child; } });
  return doc;
}

// The module in a page whose web service answers `answer` to every request (recorded in `posts`).
async function registration(answer) {
  const { packLibrary, LIBRARIES } = await import(pathToFileURL(path.join(__dirname, "..", "pack.mjs")).href);
  const doc = fakeDocument();
  const posts = [];
  const definitions = new Map();
  const lib = {
    define: (classPath, value) => definitions.set(classPath, value),
    getDefinition: (classPath) => definitions.get(classPath),
    flash: {
      stage: { root: doc.createElement("div") },
      loadURL: (url, options) => {
        posts.push({ url, ...options });
        return Promise.resolve({ status: 200, text: answer });
      },
    },
  };
  new Function("lib", packLibrary(LIBRARIES["1.png"]))(lib);
  const ChoiceFigure = lib.getDefinition("choicefigure.ChoiceFigure");
  return { doc, posts, lib, ChoiceFigure };
}

const OK = '<Result value="true" message="Create Succeed" userId="20002" NickName="新手" />';
const flush = () => new Promise((resolve) => setImmediate(resolve));

test("a new account gets the first figure when nobody chooses, a partner account is activated", async (t) => {
  const cases = [
    { account: { user: "newbie", password: "pw", site: "s1", rid: "" }, url: "/service/createrole",
      data: { username: "newbie", password: "pw", site: "s1", figure: "1" } },
    { account: { user: "partner1", password: "pw", site: "s1", rid: "partner-7" }, url: "/service/activaterole",
      data: { username: "partner1", password: "pw", site: "s1", rid: "partner-7" } },
  ];
  for (const c of cases) {
    t.mock.timers.enable({ apis: ["setTimeout"] });
    const { doc, posts, lib, ChoiceFigure } = await registration(OK);
    new ChoiceFigure(lib).show(c.account);
    t.mock.timers.tick(ChoiceFigure.CHOICE_WAIT_MS - 1);
    assert.equal(posts.length, 0, "waits for a choice");
    t.mock.timers.tick(1);
    await flush();
    assert.deepEqual(posts, [{ url: c.url, method: "POST", data: c.data }], c.account.user);
    assert.equal(doc.reloads, 1, "the game page loads again");
    t.mock.timers.reset();
  }
});

test("a chosen figure is taken at once and only once; a refusal leaves the page as it is", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const chosen = await registration(OK);
  const panel = new chosen.ChoiceFigure(chosen.lib).show({ user: "newbie", password: "pw", site: "s1" });
  panel.children.filter((c) => c.tagName === "button")[2].onclick();
  t.mock.timers.tick(chosen.ChoiceFigure.CHOICE_WAIT_MS);
  await flush();
  assert.deepEqual(chosen.posts.map((p) => p.data.figure), ["3"]);

  const refused = await registration('<Result value="false" message="Role Exists" userId="0" />');
  const shown = new refused.ChoiceFigure(refused.lib).show({ user: "newbie", password: "pw", site: "s1" });
  t.mock.timers.tick(refused.ChoiceFigure.CHOICE_WAIT_MS);
  await flush();
  assert.equal(refused.doc.reloads, 0);
  assert.match(shown.children.at(-1).textContent, /Role Exists/);
});
