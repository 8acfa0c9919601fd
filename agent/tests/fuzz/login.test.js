// Properties of the movie's login against the web service's answers (fuzz target fuzz_js_login): any
// run of answers (queue places of any text, refusals, odd successes, answers without a message) ends in
// the game started or in the refusal's text and the way back to the start page; nothing throws, and a
// queued login asks again at its place's pace.
const test = require("node:test");
const assert = require("node:assert/strict");
const fc = require("fast-check");
const { startMovie, advance } = require("../support/harness");
const { LOGIN_ERROR_TEXTS, loginErrorText, queueRetryMs } = require("../../src/texts");
const { checkProperty } = require("../support/fuzz");
const { xmlText, attrs } = require("../support/xmlWriter");

const TARGET = "fuzz_js_login";
const check = (name, prop, runs) => checkProperty(__filename, TARGET, name, prop, runs);

const noBar = (arb) => arb.map((s) => s.replace(/\|/g, ""));
const place = fc.oneof(fc.nat(1000).map(String), fc.constantFrom("", " 250", "301", "1e3", "-5", "0x12c"), noBar(xmlText(6)));
const queued = fc.tuple(place, place, place, fc.constantFrom("", "|", "|x|y"))
  .map(([p, m, total, more]) => ({ kind: "queue", place: p, attributes: { message: `${p}|${m}|${total}${more}`, value: "false", userId: "0" } }));
const refused = fc.oneof(fc.constantFrom(...Object.keys(LOGIN_ERROR_TEXTS)), noBar(xmlText(20)))
  .map((message) => ({ kind: "final", attributes: { message, value: "false", userId: "0" } }));
// An answer that is not queued: a success when it has a message, a user id that is a number other than 0
// (a missing one counts as 0) and a value other than "false"; anything else a refusal.
const odd = fc.record({ message: fc.option(noBar(xmlText(12)), { nil: undefined }),
  value: fc.option(fc.constantFrom("true", "false", "", "TRUE"), { nil: undefined }),
  userId: fc.option(fc.constantFrom("0", "", "10001", "-1", "abc", " 7 ", "0.0"), { nil: undefined }) }, { noNullPrototype: true })
  .map((attributes) => ({ kind: "final", attributes }));
const answers = fc.array(fc.oneof({ weight: 3, arbitrary: queued }, refused, odd), { maxLength: 4 });

// What the movie makes of an answer that is not queued: null for a success, else the text it shows.
function outcome({ message, value, userId }) {
  if (message !== undefined && Number(userId ?? "") !== 0 && value !== "false") return null;
  return loginErrorText(message ?? "error");
}

// One movie logging in while the service gives the answers of `list`, then the real one.
async function loginThrough(t, list) {
  const { movie, site, page, started } = await startMovie(t, { parameters: { user: "demo1", key: "pw1" } });
  const real = site.login;
  const times = [];
  site.login = (to, form) => {
    times.push(Date.now());
    const next = list[times.length - 1];
    return next ? `<Result${attrs(next.attributes, times.length)}/>` : real(to, form);
  };
  const decisive = list.findIndex((a) => a.kind !== "queue");
  const until = decisive === -1 ? list.length : decisive;
  const waits = list.slice(0, until).map((a) => queueRetryMs(Number(a.place) || 0));
  await advance(t, waits.reduce((a, b) => a + b, 0) + 3500, 250);
  assert.equal(times.length, until + 1, "one request per queued answer, and the deciding one");
  for (let i = 1; i < times.length; ++i) {
    assert.ok(Math.abs(times[i] - times[i - 1] - waits[i - 1]) <= 250, `asked again after ${waits[i - 1]} ms`);
  }
  const shown = decisive === -1 ? null : outcome(list[decisive].attributes);
  if (shown === null) {
    assert.equal(await started, true);
    assert.equal(movie.state, "started");
  } else {
    assert.equal(await started, false);
    assert.equal(movie.state, "failed");
    assert.equal(movie.screen.text, shown);
    assert.deepEqual(page.navigations, ["/entry.html?from=s1"]);
  }
}

test("login-any-answers: queued answers are asked again at their pace, the first other answer decides", async (t) => {
  await check("login-any-answers", fc.asyncProperty(answers, async (list) => {
    try {
      await loginThrough(t, list);
    } finally {
      t.mock.timers.reset();
    }
  }), 15);
});
