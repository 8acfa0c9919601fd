// XML documents of the game's web deployment (configuration file, web service answers), parsed the same
// way in the page and under node.
const { DOMParser } = require("@xmldom/xmldom");

// The document of `text`, or null when it is not well-formed XML.
function parseXml(text) {
  if (typeof text !== "string" || !text.trim()) return null;
  try {
    const doc = new DOMParser({ onError: () => {} }).parseFromString(text, "text/xml");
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
