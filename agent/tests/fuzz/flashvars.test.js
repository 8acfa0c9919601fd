// Properties of the movie's reading of its flashvars (fuzz target fuzz_js_flashvars): the page's values,
// whatever they are, give an account record of texts, a link port the movie may use and a robot id the
// engine can read.
const test = require("node:test");
const assert = require("node:assert/strict");
const fc = require("fast-check");
const { accountFromFlashvars, configAddress, robotIdOf } = require("../../src/Movie");
const { linkPortOf, LINK_PORT } = require("../../src/LocalLink");
const { checkProperty } = require("../support/fuzz");
const { gameText, gameJson } = require("../support/arbitraries");

const TARGET = "fuzz_js_flashvars";
const check = (name, prop, runs) => checkProperty(__filename, TARGET, name, prop, runs);

const NAMES = ["user", "key", "site", "p2", "config", "rid", "readyId", "linkPort"];
// A flashvar as the page may hand it: a number written any way, any text, or no text at all.
const flashvar = fc.oneof(
  { weight: 3, arbitrary: fc.oneof(fc.integer(), fc.integer({ min: 0, max: 70000 }), fc.maxSafeInteger())
    .map(String) },
  { weight: 2, arbitrary: fc.tuple(fc.constantFrom("", " ", "\t", "+", "-", "0", "00"), fc.nat(99999), fc.constantFrom("", " ", "x", ".5", "e3"))
    .map(([a, n, b]) => `${a}${n}${b}`) },
  { weight: 3, arbitrary: gameText(20) },
  { weight: 1, arbitrary: fc.constantFrom("undefined", "null", "NaN", "Infinity", "1e21", "99999999999999999999", "0x10", "٣") },
  { weight: 1, arbitrary: gameJson(1) },
);
const parameters = fc.oneof(
  fc.dictionary(fc.oneof(fc.constantFrom(...NAMES), gameText(8)), flashvar, { maxKeys: 10, noNullPrototype: true }),
  fc.constantFrom(undefined, null, {}),
);

test("flashvars-any-values: the account is texts, the port one the movie may use, the robot id a 32-bit number", async () => {
  await check("flashvars-any-values", fc.property(parameters, (p) => {
    const account = accountFromFlashvars(p);
    for (const [member, name] of [["site", "site"], ["user", "user"], ["password", "key"], ["p2", "p2"], ["rid", "rid"], ["rrid", "readyId"]]) {
      const given = p && p[name];
      assert.equal(account[member], typeof given === "string" ? given : "", member);
    }
    assert.equal(account.userId, 0);

    const config = configAddress(p);
    const given = p && typeof p.config === "string" ? p.config : "";
    assert.equal(config, given.length > 1 ? given : "config.xml");

    const port = linkPortOf(p);
    assert.ok(Number.isInteger(port) && port >= 1 && port <= 65535);
    const text = p && typeof p.linkPort === "string" ? p.linkPort.trim() : "";
    assert.equal(port, /^[0-9]{1,5}$/.test(text) && Number(text) >= 1 && Number(text) <= 65535 ? Number(text) : LINK_PORT);

    const id = robotIdOf(account.rrid);
    assert.ok(Number.isInteger(id) && id >= -0x80000000 && id <= 0x7fffffff, `robot id ${id}`);
    assert.ok(!Object.is(id, -0));
    const leading = /^\s*([+-]?[0-9]+)/.exec(account.rrid);
    const n = leading ? Number(leading[1]) : 0;
    assert.equal(id, Number.isInteger(n) && Math.abs(n) <= 0x7fffffff ? n + 0 : 0, "the decimal it starts with, or 0");
  }), 2000);
});
