// The movie's packet codes against the engine's: src/PacketCodes.js copies the engine's table
// (engine/src/task/PacketCodes.h), so the header is read here and every name and number compared; the
// movie's own codes must not be one of the engine's; every command the movie serves has a named code.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { ENGINE_CODES, MOVIE_CODES } = require("../src/PacketCodes");
const { HANDLERS } = require("../src/commands");

const HEADER = path.join(__dirname, "..", "..", "engine", "src", "task", "PacketCodes.h");

// The enumerators of `enum PacketCode` in the header's text, by name. Each is a decimal number or the
// name of an earlier one; any other line inside the enum throws, so a form this reader does not know
// fails the comparison instead of dropping a code from it.
function engineCodes(text) {
  const body = /enum\s+PacketCode\s*:\s*int\s*\{([\s\S]*?)\};/.exec(text);
  if (!body) throw new Error("no `enum PacketCode : int { ... };` in the engine's header");
  const codes = {};
  for (const raw of body[1].split("\n")) {
    const line = raw.replace(/\/\/.*$/, "").trim();
    if (!line) continue;
    const entry = /^(CODE_[A-Z0-9_]+)\s*=\s*([0-9]+|CODE_[A-Z0-9_]+)\s*,?$/.exec(line);
    if (!entry) throw new Error(`unreadable line in the engine's packet codes: ${raw.trim()}`);
    const [, name, value] = entry;
    if (name in codes) throw new Error(`${name} twice in the engine's packet codes`);
    if (/^[0-9]+$/.test(value)) {
      codes[name] = Number(value);
    } else if (value in codes) {
      codes[name] = codes[value];
    } else {
      throw new Error(`${name} names ${value}, which the engine's table has not defined before it`);
    }
  }
  return codes;
}

test("the engine's header reader takes numbers and earlier names and refuses anything else", () => {
  const header = (lines) => `enum PacketCode : int {\n${lines.join("\n")}\n};`;
  const good = ["CODE_A = 4097,", "  // a comment", "CODE_B = CODE_A,  // same", "CODE_C = 7"];
  assert.deepEqual(engineCodes(header(good)), { CODE_A: 4097, CODE_B: 4097, CODE_C: 7 });
  const bads = [["CODE_A = 4096 + 1,"], ["CODE_A = CODE_B,"], ["CODE_A = 1,", "CODE_A = 2,"], ["CODE_A,"]];
  for (const bad of bads) {
    assert.throws(() => engineCodes(header(bad)), Error, bad.join(" "));
  }
  assert.throws(() => engineCodes("enum Other { A = 1 };"), /no `enum PacketCode/);
});

test("the movie's copy of the engine's codes has every name with the engine's number, and no more", () => {
  const engine = engineCodes(fs.readFileSync(HEADER, "utf8"));
  assert.ok(Object.keys(engine).length >= 40, "the engine's table was read whole");
  assert.deepEqual({ ...ENGINE_CODES }, engine);
});

test("the movie's own codes are none of the engine's", () => {
  const engine = engineCodes(fs.readFileSync(HEADER, "utf8"));
  const engineNumbers = new Set(Object.values(engine));
  for (const [name, code] of Object.entries(MOVIE_CODES)) {
    assert.ok(!(name in engine), `${name} is the engine's name`);
    assert.ok(!engineNumbers.has(code), `${name} (${code}) is one of the engine's codes`);
  }
});

test("every command the movie serves has a named code", () => {
  const named = new Set([...Object.values(ENGINE_CODES), ...Object.values(MOVIE_CODES)]);
  const unnamed = Object.keys(HANDLERS).map(Number).filter((code) => !named.has(code));
  assert.deepEqual(unnamed, []);
});
