// Starting the movie against the stand-ins under node's fake timers, and moving time forward.
const path = require("node:path");
const { createFlash, createPage } = require("./flashStandIn");
const { createGameSite, packedLibraries } = require("./gameSite");
const { Movie } = require("../../src/Movie");

// The class-path table as the desktop program sends it (command 4099).
const { CLASS_PATHS } = require(path.resolve(__dirname, "..", "..", "..", "sandbox", "client", "classes", "classPaths.js"));

// A weekday morning, ten past nine local time: the world boss and the battlefield are closed.
const MORNING = new Date(2026, 0, 5, 9, 10, 0).getTime();

function useFakeTime(t, now = MORNING) {
  t.mock.timers.enable({ apis: ["setTimeout", "setInterval", "Date"], now });
}

async function flush() {
  for (let i = 0; i < 4; ++i) await new Promise((resolve) => setImmediate(resolve));
}

// Moves the fake clock forward by `ms`, letting promise work run between steps.
async function advance(t, ms, step = 100) {
  await flush();
  for (let done = 0; done < ms;) {
    const s = Math.min(step, ms - done);
    t.mock.timers.tick(s);
    done += s;
    await flush();
  }
}

// Starts a movie with flashvars `parameters` against a game site built with `siteOptions`.
// With `script` (the built movie's text) the movie runs as the runtime runs it, as a function of `flash`
// (shadowing what the page's world has and node's differs in: process, navigator, window).
async function startMovie(t, { parameters = {}, siteOptions = {}, now = MORNING, pageFunctions = {}, script,
  linkPort } = {}) {
  await packedLibraries();
  useFakeTime(t, now);
  const site = createGameSite(siteOptions);
  let flash = null;
  const page = createPage({
    IsDesktop: () => flash.callFromPage("SetIsDesktop"),
    ...pageFunctions,
  });
  flash = createFlash({ parameters: { site: "s1", readyId: "3", ...parameters }, page, web: site.web, linkPort });
  if (script) {
    new Function("flash", "process", "navigator", "window", script)(flash, undefined,
      { appName: "Netscape", userAgent: "" }, globalThis);
    return { flash, site, page };
  }
  const movie = new Movie(flash);
  const started = movie.start();
  return { flash, movie, site, page, started };
}

// A movie logged in as `user`, its game in the castle, the class-path table delivered and the ready
// handshake sent.
async function readyMovie(t, { user = "demo1", password, ...rest } = {}) {
  const passwords = { demo1: "pw1", demo4: "pw4" };
  const m = await startMovie(t, { ...rest, parameters: { user, key: password || passwords[user], ...(rest.parameters || {}) } });
  await advance(t, 3000);
  sendTable(m.flash);
  await advance(t, 1000);
  return m;
}

function sendTable(flash, table = CLASS_PATHS) {
  return flash.callFromPage("CallMethod", JSON.stringify({ cmd: 4099, json: table }));
}

// Sends one command through the page as the desktop program does.
function command(flash, body) {
  return flash.callFromPage("CallMethod", JSON.stringify(body));
}

// The game client's classes by role name, in the movie's game domain (for arranging and checking state).
function role(movie, name) {
  const c = movie.client.cls(name);
  return c.Instance || c.instance || c;
}

module.exports = { startMovie, readyMovie, advance, flush, useFakeTime, sendTable, command, role, CLASS_PATHS, MORNING };

// Advances until the movie has sent more than `before` reports with `code` (or `maxMs` passed); the
// next report and the time it took, in steps of `step` ms.
async function untilReport(t, flash, code, maxMs, step = 100, before = 0) {
  for (let elapsed = 0; elapsed <= maxMs; elapsed += step) {
    const now = flash.reports(code);
    if (now.length > before) return { report: now[before], elapsed };
    await advance(t, step, step);
  }
  return { report: null, elapsed: maxMs };
}

// The sandbox's game model behind the client, for arranging a situation in a test.
function model(movie) {
  return movie.game.game;
}

module.exports.untilReport = untilReport;
module.exports.model = model;
