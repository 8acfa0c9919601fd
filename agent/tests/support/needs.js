// The options of a test that needs something built outside it (the sandbox's server, the bundled
// movie): on a developer's machine without it the test is skipped, saying what is missing; on CI
// (CI=true) it runs and `requireBuilt` fails it with that reason, so a proof that could not run is
// never taken for one that passed.
const assert = require("node:assert/strict");

function needs(present, missing) {
  return { skip: !present && process.env.CI !== "true" && missing };
}

function requireBuilt(present, missing) {
  assert.ok(present, `${missing}, and CI=true allows no skip`);
}

module.exports = { needs, requireBuilt };
