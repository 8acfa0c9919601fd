// XML as the game's web deployment may write it, for the property runs: texts of the characters XML
// carries, and attributes escaped in the ways a writer may choose (references by name or number).
const fc = require("fast-check");

const char = (from, to) => fc.integer({ min: from, max: to }).map((c) => String.fromCodePoint(c));

// Characters XML may carry: ASCII with its markup characters, white space, Chinese, beyond the BMP.
const xmlChar = fc.oneof(
  { weight: 5, arbitrary: char(0x20, 0x7e) },
  { weight: 2, arbitrary: fc.constantFrom("<", ">", "&", '"', "'", "\t", "\n", "\r", "]]>") },
  { weight: 3, arbitrary: char(0x4e00, 0x9fa5) },
  // Not U+2028 and U+2029: the XML reader takes them for line breaks as XML 1.1 does (a value keeps
  // them only written as references); no text of the game's has them.
  { weight: 1, arbitrary: char(0xa0, 0xd7ff).filter((c) => c !== "\u2028" && c !== "\u2029") },
  { weight: 1, arbitrary: char(0xe000, 0xfffd) },
  { weight: 1, arbitrary: char(0x10000, 0x10ffff) },
);
const xmlText = (maxLength = 30) => fc.string({ unit: xmlChar, maxLength });

// A character as markup may write it: a reference by number (decimal or hex), or itself where it may.
const ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&apos;", "\t": "&#9;", "\n": "&#10;",
  "\r": "&#13;" };
function escapeAttribute(text, style) {
  let out = "";
  for (const c of text) {
    const code = c.codePointAt(0);
    const pick = (style + code) % 7;
    if (pick === 0) out += `&#${code};`;
    else if (pick === 1) out += `&#x${code.toString(16)};`;
    else out += ESCAPES[c] || c;
  }
  return out;
}

function attrs(values, style) {
  return Object.entries(values).filter(([, v]) => v !== undefined)
    .map(([k, v], i) => (((style + i) % 3) ? ` ${k}="${escapeAttribute(v, style + i)}"` : ` ${k}='${escapeAttribute(v, style + i)}'`))
    .join("");
}

module.exports = { xmlChar, xmlText, escapeAttribute, attrs };
