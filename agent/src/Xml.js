// XML documents of the game's web deployment (configuration file, web service answers), parsed the same
// way in the page and under node.
const { DOMParser } = require("@xmldom/xmldom");

// What may stand before a document's first markup: a byte order mark that a decoder kept, and white
// space (a server script's stray line break). The game's own loader took both; the XML declaration
// alone is not allowed anywhere but at the very start, so they go before parsing.
const LEADING = /^[\ufeff\s]+/;

// The document of `text`, or null when it is not well-formed XML.
function parseXml(text) {
  if (typeof text !== "string" || !text.trim()) return null;
  try {
    const doc = new DOMParser({ onError: () => {} }).parseFromString(text.replace(LEADING, ""), "text/xml");
    return doc && doc.documentElement ? doc : null;
  } catch (e) {
    return null;
  }
}

// The first element named `name` below `node`, or null.
function first(node, name) {
  if (!node) return null;
  const list = node.getElementsByTagName(name);
  return list.length ? list[0] : null;
}

function children(node, name) {
  return node ? Array.from(node.getElementsByTagName(name)) : [];
}

// The "value" attribute of the first element `name`, or "" when there is none.
function valueOf(node, name) {
  const el = first(node, name);
  return (el && el.getAttribute("value")) || "";
}

function textOf(node, name) {
  const el = first(node, name);
  return el ? (el.textContent || "").trim() : "";
}

module.exports = { parseXml, first, children, valueOf, textOf };
