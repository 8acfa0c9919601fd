// The two manager classes the movie offers: page functions registered and called, sound events, the
// desktop flag and what the login reports of it.
const test = require("node:test");
const assert = require("node:assert/strict");
const { createFlash, createPage } = require("./support/flashStandIn");
const { ExternalInterfaceManager, DesktopManager } = require("../src/Managers");
const { startMovie, advance } = require("./support/harness");

test("ExternalInterfaceManager: sound switches raise events; the desktop timer goes to the page as text", () => {
  const page = createPage();
  const flash = createFlash({ page, web: () => ({ status: 404, text: "" }) });
  const manager = ExternalInterfaceManager.create(flash);
  manager.setup();
  assert.equal(ExternalInterfaceManager.instance, manager);
  const events = [];
  manager.addEventListener("SOUND_ON", (e) => events.push(e.type));
  manager.addEventListener("SOUND_OFF", (e) => events.push(e.type));
  flash.callFromPage("SetSoundOff");
  flash.callFromPage("SetSoundOn");
  assert.deepEqual(events, ["SOUND_OFF", "SOUND_ON"]);
  assert.equal(typeof flash.callbacks.PopSetPanel, "function");
  manager.syncDesktopTime(125);
  assert.deepEqual(page.callsTo("SyncDesktopTimer")[0].args, ["125"]);
});

test("DesktopManager: desktop type 0 until the page answers IsDesktop, then 1; back to login asks the page", () => {
  const page = createPage();
  const flash = createFlash({ page, web: () => ({ status: 404, text: "" }) });
  const desktop = DesktopManager.create(flash);
  desktop.checkIsDesktop();
  assert.equal(page.callsTo("IsDesktop").length, 1);
  assert.deepEqual([desktop.isDesktop, desktop.desktopType], [false, 0]);
  flash.callFromPage("SetIsDesktop");
  assert.deepEqual([desktop.isDesktop, desktop.desktopType], [true, 1]);
  desktop.backToLogin();
  assert.equal(page.callsTo("WindowReturn").length, 1);
});

test("the login reports \"client\" false when the page never says it is the desktop program", async (t) => {
  const { site } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" }, pageFunctions: { IsDesktop: () => {} } });
  await advance(t, 100);
  assert.equal(site.logins[0].form.client, "false");
});
