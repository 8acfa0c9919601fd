// Property runs of the movie's parsers of outside input (fast-check under node's test runner).
//
// The test command runs each property briefly from a fixed seed, so a run is repeatable and takes a few
// seconds. A campaign (scripts/fuzz.sh) sets the environment instead:
//   NORRWISP_FUZZ_SECONDS  time per property; the runs stop there, unfailed (default: fixed run counts)
//   NORRWISP_FUZZ_RUNS     inputs per property (default: each property's own short count)
//   NORRWISP_FUZZ_SEED     the seed (default 4242)
//   NORRWISP_FUZZ_PATH     with the seed: replays exactly the failing input that a report named
//   NORRWISP_FUZZ_STATS    a file that gets one JSON line per property: target, property, runs, seconds
// A failure names its seed and path and the command that replays it.
const fs = require("node:fs");
const path = require("node:path");
const fc = require("fast-check");

const DEFAULT_SEED = 4242;

function envNumber(name) {
  const text = process.env[name];
  if (text === undefined || text === "") return undefined;
  const n = Number(text);
  if (!Number.isFinite(n)) throw new Error(`${name} is not a number: ${text}`);
  return n;
}

// fast-check's parameters for one property of `shortRuns` inputs in the test command.
function parameters(shortRuns) {
  const seed = envNumber("NORRWISP_FUZZ_SEED") ?? DEFAULT_SEED;
  const seconds = envNumber("NORRWISP_FUZZ_SECONDS");
  const runs = envNumber("NORRWISP_FUZZ_RUNS");
  const params = { seed, numRuns: runs ?? (seconds ? Number.MAX_SAFE_INTEGER : shortRuns) };
  if (seconds) {
    params.interruptAfterTimeLimit = seconds * 1000;
    params.markInterruptAsFailure = false;
  }
  if (process.env.NORRWISP_FUZZ_PATH) {
    params.path = process.env.NORRWISP_FUZZ_PATH;
    params.endOnFailure = true;
  }
  return params;
}

function record(target, property, runs, seconds) {
  const file = process.env.NORRWISP_FUZZ_STATS;
  if (file) fs.appendFileSync(file, `${JSON.stringify({ target, property, runs, seconds })}\n`);
}

function replayHint(testFile, property, result) {
  const file = path.relative(path.resolve(__dirname, "..", ".."), testFile);
  return `replay (in agent/, NODE_PATH at the movie's node_modules): NORRWISP_FUZZ_SEED=${result.seed} ` +
    `NORRWISP_FUZZ_PATH='${result.counterexamplePath}' node --test --test-name-pattern='${property}' ${file}`;
}

// Runs `prop` (an fc.property or fc.asyncProperty) as the property `property` of fuzz target `target`
// (named like the engine's targets: fuzz_js_frames, ...), from test file `testFile`. Throws fast-check's
// report with the seed, the path and the replay command when an input fails.
async function checkProperty(testFile, target, property, prop, shortRuns) {
  const params = parameters(shortRuns);
  const started = process.hrtime.bigint();
  const result = await fc.check(prop, params);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  record(target, property, result.numRuns, seconds);
  if (result.failed) {
    const cause = result.errorInstance instanceof Error ? result.errorInstance.message : String(result.errorInstance);
    throw new Error(`${target} ${property}: ${fc.defaultReportMessage(result)}\nfailed with: ${cause}\n` +
      replayHint(testFile, property, result));
  }
  return result;
}

module.exports = { checkProperty, parameters, DEFAULT_SEED };
