// Generators of what reaches the movie from outside, shared by its property runs.
const fc = require("fast-check");

const char = (from, to) => fc.integer({ min: from, max: to }).map((c) => String.fromCodePoint(c));

// One UTF-16 unit or character of the kinds the game's texts carry: ASCII, the characters JSON escapes,
// Chinese (as GBK covers it), full-width forms, characters beyond the BMP, and halves of surrogate pairs
// on their own (a name or chat line cut in the middle of a pair).
const textUnit = fc.oneof(
  { weight: 4, arbitrary: char(0x20, 0x7e) },
  { weight: 1, arbitrary: fc.constantFrom('"', "\\", "/", "\n", "\r", "\t", "\u0000", "\u001f", "\u007f") },
  { weight: 3, arbitrary: char(0x4e00, 0x9fa5) },
  { weight: 1, arbitrary: char(0x3000, 0x303f) },
  { weight: 1, arbitrary: char(0xff01, 0xffe5) },
  { weight: 1, arbitrary: char(0x1f300, 0x1f64f) },
  { weight: 1, arbitrary: char(0x80, 0x7ff) },
  { weight: 1, arbitrary: fc.integer({ min: 0xd800, max: 0xdfff }).map((c) => String.fromCharCode(c)) },
);

const gameText = (maxLength = 40) => fc.string({ unit: textUnit, maxLength });

// JSON-able values whose strings (keys too) are game texts.
const gameJson = (maxDepth = 3) => fc.letrec((tie) => ({
  value: fc.oneof({ depthSize: "small", maxDepth },
    fc.constant(null), fc.boolean(), fc.integer({ min: -0x80000000, max: 0x7fffffff }),
    fc.double({ noNaN: true, noDefaultInfinity: true }), fc.maxSafeInteger(), gameText(),
    fc.array(tie("value"), { maxLength: 5 }),
    fc.dictionary(gameText(12), tie("value"), { maxKeys: 5 })),
})).value;

// A surrogate half without its partner, as U+FFFD: what a well-formed JSON writer puts in its place.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
const HAS_LONE_SURROGATE = new RegExp(LONE_SURROGATE.source);
const wellFormed = (s) => s.replace(LONE_SURROGATE, "\ufffd");

// `value` as it reads back from the movie's JSON: lone surrogate halves replaced, keys included.
function asWritten(value) {
  if (typeof value === "string") return wellFormed(value);
  if (Array.isArray(value)) return value.map(asWritten);
  if (value && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [wellFormed(k), asWritten(v)]));
  }
  return value;
}

// Whether every text in a parsed JSON value is well-formed UTF-16, as the engine's JSON reader needs it
// (it refuses a high surrogate escape without its low half, and turns a low one alone into bytes that
// are not UTF-8).
function allTextsWellFormed(value) {
  if (typeof value === "string") return !HAS_LONE_SURROGATE.test(value);
  if (Array.isArray(value)) return value.every(allTextsWellFormed);
  if (value && typeof value === "object") {
    return Object.entries(value).every(([k, v]) => allTextsWellFormed(k) && allTextsWellFormed(v));
  }
  return true;
}

// Split points for a byte stream of `length` bytes: the chunks it arrives in.
function chunked(bytes, cuts) {
  const points = [...new Set(cuts.map((c) => c % (bytes.length + 1)))].sort((a, b) => a - b);
  const chunks = [];
  let at = 0;
  for (const p of points) {
    chunks.push(bytes.subarray(at, p));
    at = p;
  }
  chunks.push(bytes.subarray(at));
  return chunks;
}

module.exports = { textUnit, gameText, gameJson, wellFormed, asWritten, allTextsWellFormed, chunked };
