// Properties of the movie's command entry (fuzz target fuzz_js_commands): whatever text the page hands
// "CallMethod", the movie answers true, throws nowhere (not later in a timer either), and every report
// it writes is a frame the engine reads, headed by the body's own "cmd".
const test = require("node:test");
const assert = require("node:assert/strict");
const fc = require("fast-check");
const { readyMovie, advance, sendTable } = require("../support/harness");
const { HANDLERS } = require("../../src/commands");
const { FrameReader, MAX_BODY } = require("../support/frames");
const { checkProperty } = require("../support/fuzz");
const { gameText, gameJson, allTextsWellFormed } = require("../support/arbitraries");

const TARGET = "fuzz_js_commands";
const check = (name, prop, runs) => checkProperty(__filename, TARGET, name, prop, runs);

const CODES = Object.keys(HANDLERS).map(Number);
const PARAMETERS = ["gold", "limitGold", "maxGrade", "num", "quality", "templateId", "type", "Msg", "isOn", "json"];

// A parameter's value: what the engine sends (small whole numbers, texts) and what it never would.
const value = fc.oneof(
  { weight: 4, arbitrary: fc.integer({ min: -5, max: 300 }) },
  { weight: 1, arbitrary: fc.constantFrom(0x7fffffff, -0x80000000, 2 ** 53, 1e300, 0.5, -0) },
  { weight: 2, arbitrary: fc.oneof(gameText(12), fc.integer().map(String)) },
  { weight: 1, arbitrary: gameJson(2) },
);
const commandObject = fc.tuple(
  fc.oneof({ weight: 8, arbitrary: fc.constantFrom(...CODES) }, { weight: 1, arbitrary: fc.constantFrom(4099, 0, -1, 39321) },
    { weight: 1, arbitrary: fc.oneof(fc.integer(), fc.constantFrom("4113", " 4131", "4177abc", 4113.9, null, true, [4098])) }),
  fc.dictionary(fc.oneof(fc.constantFrom(...PARAMETERS), gameText(6)), value, { maxKeys: 4 }),
).map(([cmd, params]) => ({ ...params, cmd }));

// What the page may call "CallMethod" with: a command as the desktop program writes it, or any text.
const callText = fc.oneof(
  { weight: 6, arbitrary: commandObject.map((c) => JSON.stringify(c)) },
  { weight: 1, arbitrary: fc.oneof(gameText(30), fc.constantFrom("", "null", "[]", "0", "{", "{\"cmd\":}", "\"4113\"")) },
  { weight: 1, arbitrary: gameJson(2).map((v) => JSON.stringify(v)) },
);
const step = fc.record({ calls: fc.array(callText, { minLength: 1, maxLength: 4 }),
  wait: fc.oneof(fc.constant(0), fc.integer({ min: 1, max: 40000 })) }, { noNullPrototype: true });

test("call-method-any-text: any call answers true, nothing throws, every report is a frame the engine reads", async (t) => {
  const { flash } = await readyMovie(t);
  const [socket] = flash.sockets;
  const reader = new FrameReader();
  let read = 0;
  const readNew = () => {
    reader.append(Uint8Array.from(socket.bytes.slice(read)));
    read = socket.bytes.length;
    return reader.drain();
  };
  readNew();
  await check("call-method-any-text", fc.asyncProperty(fc.array(step, { minLength: 1, maxLength: 3 }), async (steps) => {
    // every run starts from a movie with the class-path table, whatever an earlier run sent as 4099
    sendTable(flash);
    for (const s of steps) {
      for (const text of s.calls) assert.equal(flash.callFromPage("CallMethod", text), true);
      await advance(t, s.wait, 500);
      const fresh = readNew();
      for (const f of fresh) {
        assert.ok(f.length <= MAX_BODY);
        assert.ok(f.json && typeof f.json === "object", `report ${f.code} is JSON`);
        assert.equal(f.json.cmd, f.code, "the frame's code is the body's cmd");
        assert.ok(allTextsWellFormed(f.json));
      }
      assert.equal(reader.invalid, false);
      assert.equal(reader.pending, 0, "whole frames only");
    }
  }), 25);
});
