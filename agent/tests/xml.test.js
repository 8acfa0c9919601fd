// The XML of the game's web deployment as the movie reads it.
const test = require("node:test");
const assert = require("node:assert/strict");
const { parseXml, valueOf } = require("../src/Xml");

test("a document read after a byte order mark or white space before its declaration; not-XML gives null", () => {
  const config = '<?xml version="1.0" encoding="utf-8"?>\n<config><VERSION value="2.02"/></config>';
  const cases = [
    [config, "2.02"],
    [`\ufeff${config}`, "2.02"],
    [`\n${config}`, "2.02"],
    [`\r\n \t${config}`, "2.02"],
    [`\ufeff\n${config}`, "2.02"],
    ["<config><VERSION value='x'/></config>\n\n", "x"],
    ["", null],
    [" \n", null],
    ["Load failed", null],
    ["<config>", null],
    [`x${config}`, null],
    [undefined, null],
  ];
  for (const [text, version] of cases) {
    const doc = parseXml(text);
    assert.equal(doc ? valueOf(doc, "VERSION") : null, version, JSON.stringify(text));
  }
});
