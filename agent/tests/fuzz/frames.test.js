// Properties of the link's frames (fuzz target fuzz_js_frames): what the movie writes is always a frame
// the engine reads as the message it meant, and the tests' engine-side reader is sound on any bytes.
const test = require("node:test");
const assert = require("node:assert/strict");
const fc = require("fast-check");
const { encodeFrame, MAX_BODY, CODE_DIAGNOSTIC } = require("../../src/LocalLink");
const { handlers: daily } = require("../../src/commands/daily");
const { FrameReader, decodeFrames, recordingLink } = require("../support/frames");
const { checkProperty } = require("../support/fuzz");
const { gameText, gameJson, asWritten, allTextsWellFormed, chunked } = require("../support/arbitraries");

const TARGET = "fuzz_js_frames";
const check = (name, prop, runs) => checkProperty(__filename, TARGET, name, prop, runs);

function readAll(chunks) {
  const reader = new FrameReader();
  const frames = [];
  for (const c of chunks) {
    reader.append(c);
    frames.push(...reader.drain());
  }
  // Once the stream is unreadable the reader takes no more bytes, so what it holds then says nothing.
  return { frames: frames.map((f) => [f.code, f.body.toString("hex")]), invalid: reader.invalid,
    pending: reader.invalid ? null : reader.pending };
}

// A header with any code and a length around the interesting values, and some of its body.
const header = fc.tuple(
  fc.oneof(fc.integer({ min: -0x80000000, max: 0x7fffffff }), fc.constantFrom(-1, 0, 1, 4097, 39321)),
  fc.oneof(fc.integer({ min: -0x80000000, max: 0x7fffffff }), fc.integer({ min: -2, max: 64 }),
    fc.constantFrom(MAX_BODY - 1, MAX_BODY, MAX_BODY + 1)),
  fc.uint8Array({ maxLength: 80 }),
).map(([code, length, tail]) => {
  const bytes = new Uint8Array(8 + tail.length);
  const view = new DataView(bytes.buffer);
  view.setInt32(0, code);
  view.setInt32(4, length);
  bytes.set(tail, 8);
  return bytes;
});

const frameBytes = fc.tuple(fc.integer({ min: 1, max: 0x7fffffff }), gameJson(2))
  .map(([code, body]) => encodeFrame(code, { cmd: code, body }))
  .filter((b) => b !== null);

const stream = fc.array(fc.oneof(frameBytes, header, fc.uint8Array({ maxLength: 64 })), { maxLength: 12 })
  .map((parts) => Uint8Array.from(parts.flatMap((p) => [...p])));

const cuts = fc.array(fc.nat(), { maxLength: 16 });

test("reader-any-bytes-any-split: the reader never throws on any bytes, and yields the same frames however they are split", async () => {
  await check("reader-any-bytes-any-split", fc.property(stream, cuts, (bytes, points) => {
    const whole = readAll([bytes]);
    assert.deepEqual(readAll(chunked(bytes, points)), whole);
    assert.deepEqual(readAll([...bytes].map((b) => Uint8Array.of(b))), whole, "byte by byte");
  }), 300);
});

// A message the movie may send: any code (the link's codes and whatever else a caller hands it) and
// members of any JSON, texts of every kind the game has.
const code = fc.oneof(
  { weight: 4, arbitrary: fc.integer({ min: 1, max: 0x7fffffff }) },
  { weight: 2, arbitrary: fc.constantFrom(4097, 4098, 4113, 4131, 4498, 39321) },
  { weight: 1, arbitrary: fc.integer({ min: -0x80000000, max: 0 }) },
  { weight: 1, arbitrary: fc.constantFrom(0x80000000, 0xffffffff, 2 ** 40, 4113.5, NaN, Infinity, -0) },
  { weight: 1, arbitrary: fc.constantFrom("4113", null, undefined, true) },
);
const isFrameCode = (c) => Number.isInteger(c) && c >= 1 && c <= 0x7fffffff;
// Now and then a member that is no JSON at all: a game object with a cycle, a BigInt, a failing toJSON.
const cyclic = () => {
  const o = { name: "castle" };
  o.self = o;
  return o;
};
const unwritable = fc.constantFrom(cyclic, () => 10n, () => ({ toJSON() { throw new Error("gone"); } }))
  .map((make) => ({ [fc.stringify(make)]: make }));
const message = fc.tuple(code, fc.dictionary(gameText(12), gameJson(3), { maxKeys: 6 }),
  fc.option(unwritable, { freq: 20 }))
  .map(([cmd, members, odd]) => (odd ? { ...members, odd: Object.values(odd)[0](), cmd } : { ...members, cmd }));

function jsonOf(value) {
  try {
    return JSON.stringify(value);
  } catch (e) {
    return undefined;
  }
}

test("send-round-trip: send writes what the engine reads back as the message, or nothing, or a diagnostic; never throws", async () => {
  await check("send-round-trip", fc.property(message, cuts, (msg, points) => {
    const { link, bytes } = recordingLink();
    const sent = link.send(msg);
    const written = bytes();
    const read = new FrameReader();
    const frames = [];
    for (const c of chunked(written, points)) {
      read.append(c);
      frames.push(...read.drain());
    }
    assert.equal(read.invalid, false);
    assert.equal(read.pending, 0, "whole frames only");
    const text = jsonOf(msg);
    const expected = text === undefined ? undefined : asWritten(JSON.parse(text));
    const fits = text !== undefined && Buffer.byteLength(JSON.stringify(expected)) <= MAX_BODY;
    assert.equal(sent, isFrameCode(msg.cmd) && fits);
    for (const f of frames) {
      assert.ok(allTextsWellFormed(f.json), "texts the engine can read");
      assert.equal(f.length, f.body.length);
      assert.equal(f.code, f.json.cmd, "the frame's code is the body's cmd");
    }
    if (sent) {
      assert.equal(frames.length, 1);
      assert.deepEqual(frames[0].json, expected);
    } else if (frames.length) {
      assert.equal(frames.length, 1);
      assert.equal(frames[0].code, CODE_DIAGNOSTIC);
    }
  }), 400);
});

// A body of the given size in bytes (a filler of characters of 1 to 4 bytes in UTF-8).
test("send-near-limit: bodies up to 10240 bytes go out whole, longer ones never", async () => {
  const filler = fc.array(fc.constantFrom("a", "é", "北", "😀", "\"", "\n"), { minLength: 1, maxLength: 8 });
  await check("send-near-limit", fc.property(fc.integer({ min: -12, max: 12 }), filler, (delta, pieces) => {
    const target = MAX_BODY + delta;
    const written = (text) => Buffer.byteLength(JSON.stringify(text)) - 2;
    const base = Buffer.byteLength(JSON.stringify({ cmd: 4498, data: { s: "" } }));
    let s = "";
    let size = base;
    for (let i = 0; size < target - 8; ++i) {
      s += pieces[i % pieces.length];
      size += written(pieces[i % pieces.length]);
    }
    s += "a".repeat(Math.max(0, target - size));
    size = Math.max(size, target);
    const msg = { cmd: 4498, data: { s } };
    assert.equal(Buffer.byteLength(JSON.stringify(msg)), size);
    const { link, bytes } = recordingLink();
    assert.equal(link.send(msg), size <= MAX_BODY);
    const [frame] = decodeFrames(bytes());
    if (size <= MAX_BODY) {
      assert.equal(frame.length, size);
      assert.deepEqual(frame.json, msg);
    } else {
      assert.equal(frame.code, CODE_DIAGNOSTIC);
    }
  }), 60);
});

// The player report (4098) carries the newest chat lines that fit beside the record, and always goes out.
const chatLine = fc.record({ channel: fc.oneof(fc.integer({ min: 0, max: 9 }), gameText(6)),
  Message: fc.oneof(gameText(60), gameText(3000)) });
// Many short lines as a few lines repeated, so that a failing case shrinks in a few steps.
const shortLine = fc.record({ channel: fc.integer({ min: 0, max: 9 }), Message: gameText(4) });
const chatList = fc.oneof(fc.array(chatLine, { maxLength: 40 }),
  fc.tuple(fc.integer({ min: 100, max: 1500 }), fc.array(shortLine, { minLength: 1, maxLength: 6 }))
    .map(([count, lines]) => Array.from({ length: count }, (_, i) => lines[i % lines.length])));

function clientWith(record, chat) {
  return { playerRecord: () => record, chatMessages: () => chat };
}

test("chat-reports-fit: the player and chat reports fit on the link whatever the chat holds", async () => {
  const record = fc.record({ userId: fc.nat(), nickName: gameText(20), gold: fc.nat(), sysCurtime: gameText(20) });
  await check("chat-reports-fit", fc.property(record, chatList, (rec, chat) => {
    for (const cmd of [4098, 4498]) {
      const { link, bytes } = recordingLink();
      daily[cmd]({ client: clientWith(rec, chat), link }, { cmd }, null);
      const frames = decodeFrames(bytes());
      assert.equal(frames.length, 1);
      const [f] = frames;
      assert.equal(f.code, cmd, `report ${cmd} sent, not a diagnostic`);
      assert.ok(allTextsWellFormed(f.json));
      const lines = cmd === 4098 ? f.json.message.map((m) => m.Message) : Object.values(f.json.data).map((m) => m.Message);
      const newest = chat.slice(chat.length - lines.length).map((m) => asWritten(m.Message));
      assert.deepEqual(lines, newest, "the newest lines, in order");
      if (cmd === 4098) assert.deepEqual(f.json.data, asWritten(rec));
    }
  }), 30);
});
