// Properties of the movie's XML reading (fuzz target fuzz_js_xml): the configuration file and the web
// service's answers read back as the game wrote them, and no text at all makes the reader throw.
const test = require("node:test");
const assert = require("node:assert/strict");
const fc = require("fast-check");
const { parseXml } = require("../../src/Xml");
const { GameConfig } = require("../../src/GameConfig");
const { WebService } = require("../../src/WebService");
const { checkProperty } = require("../support/fuzz");
const { xmlText, escapeAttribute, attrs } = require("../support/xmlWriter");

const TARGET = "fuzz_js_xml";
const check = (name, prop, runs) => checkProperty(__filename, TARGET, name, prop, runs);

// Markup between items: nothing, white space, a comment, a line break with indentation.
const filler = fc.constantFrom("", " ", "\n", "\r\n  ", "\n\t", "<!-- 配置 -->", "<!-- a - b -->");
// What may come before the root: nothing, a byte order mark, an XML declaration (any encoding label, the
// text being decoded already), white space before it (a server script's stray line break).
const prolog = fc.constantFrom("", "\ufeff", '<?xml version="1.0" encoding="utf-8"?>\n', "<?xml version='1.0' encoding='GBK'?>",
  '\ufeff<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n', '\n<?xml version="1.0" encoding="utf-8"?>\n', "\n\n",
  '<?xml version="1.0"?><!-- built 2012 -->');

const base64 = fc.uint8Array({ minLength: 1, maxLength: 80 }).map((b) => Buffer.from(b).toString("base64"));

const site = fc.record({
  site: xmlText(8), CLIENT_LOGIN_NAME: xmlText(), SITE: xmlText(), modulus: base64, exponent: base64,
}, { noNullPrototype: true });
const configModel = fc.record({
  VERSION: xmlText(10), REQUEST_PATH: xmlText(), ResourcePath: xmlText(), Backup_ResourcePath: xmlText(),
  LANGUAGE: xmlText(6),
  updates: fc.array(fc.record({ path: xmlText(), version: xmlText(6) }, { noNullPrototype: true }), { maxLength: 3 }),
  nodes: fc.array(site, { maxLength: 4 }),
});

// Element text as a file may hold it: escaped, or in a CDATA section, with white space around.
function elementText(text, style) {
  const inner = style % 3 === 0 ? `<![CDATA[${text}]]>` : escapeAttribute(text, style).replace(/&#(9|10|13);/g, "");
  return style % 2 ? `\n      ${inner}\n    ` : inner;
}

function configText(model, { style, fill, head, wrapped, order }) {
  const f = (i) => fill[i % fill.length];
  const items = ["VERSION", "REQUEST_PATH", "ResourcePath", "Backup_ResourcePath", "LANGUAGE"]
    .map((name, i) => `<${name}${attrs({ value: model[name] }, style + i)}/>`);
  items.push(...model.updates.map((u, i) => `<update${attrs(u, style + i)}/>`));
  items.push(...model.nodes.map((n, i) => `<NODE${attrs({ site: n.site }, style + i)}>${f(i)}` +
    `<CLIENT_LOGIN_NAME${attrs({ value: n.CLIENT_LOGIN_NAME }, style)}/>${f(i + 1)}<SITE${attrs({ value: n.SITE }, style + 1)}/>` +
    `<RSAKey><PublicKeyModulus>${elementText(n.modulus, style + i)}</PublicKeyModulus>${f(i + 2)}` +
    `<publicExponent>${elementText(n.exponent, style + i + 1)}</publicExponent></RSAKey></NODE>`));
  // The game's files list the items in no fixed order (the updates and the sites keep theirs).
  const ordered = order ? [...items.slice(5), ...items.slice(0, 5).reverse()] : items;
  const body = ordered.map((item, i) => f(i) + item).join("") + f(ordered.length);
  const config = `<config>${body}</config>`;
  return head + (wrapped ? `<root>${f(0)}${config}${f(1)}</root>` : config) + f(2);
}

const layout = fc.record({ style: fc.nat(20), fill: fc.array(filler, { minLength: 1, maxLength: 4 }), head: prolog,
  wrapped: fc.boolean(), order: fc.boolean() });

test("config-round-trip: the configuration file reads back as the game wrote it", async () => {
  await check("config-round-trip", fc.property(configModel, layout, (model, how) => {
    const text = configText(model, how);
    const config = GameConfig.from(parseXml(text));
    assert.ok(config, "a configuration");
    for (const name of ["VERSION", "REQUEST_PATH", "ResourcePath", "Backup_ResourcePath", "LANGUAGE"]) {
      assert.equal(config[name], model[name], name);
    }
    assert.deepEqual(config.updates, model.updates);
    assert.deepEqual(config.nodes, model.nodes);
    for (const n of model.nodes) assert.equal(config.siteEntry(n.site).site, n.site);
  }), 300);
});

// The web service's answers: the login's attributes on the root, the character list's "Item" entries.
function serviceAnswering(text) {
  return new WebService({ loadURL: async () => ({ status: 200, text }) }, "http://game/");
}

const maybe = (arb) => fc.option(arb, { nil: undefined });
const loginAnswer = fc.record({ message: maybe(xmlText()), value: maybe(fc.constantFrom("true", "false", "")),
  userId: maybe(fc.oneof(fc.nat().map(String), xmlText(6))), Address: maybe(xmlText()), Port: maybe(fc.nat(65535).map(String)) });

test("answers-round-trip: the web service's answers read back as it wrote them", async () => {
  const items = fc.array(fc.record({ ID: fc.oneof(fc.nat().map(String), xmlText(4)), Active: fc.constantFrom("true", "false", "True", "") }),
    { maxLength: 3 });
  await check("answers-round-trip", fc.asyncProperty(loginAnswer, items, layout, fc.constantFrom("Result", "result", "login"),
    async (answer, list, how, root) => {
      const f = (i) => how.fill[i % how.fill.length];
      const login = `${how.head}<${root}${attrs(answer, how.style)}${how.style % 2 ? "/>" : `>${f(0)}</${root}>`}${f(1)}`;
      const got = await serviceAnswering(login).login({ p: "x", site: "s", p2: "", client: false });
      assert.deepEqual(got, Object.fromEntries(Object.keys(answer).map((k) => [k, answer[k] ?? null])));

      const select = `${how.head}<Result>${list.map((it, i) => `${f(i)}<Item${attrs(it, how.style + i)}/>`).join("")}${f(2)}</Result>`;
      const chars = await serviceAnswering(select).selectList("demo1", "s1");
      const [first] = list;
      assert.deepEqual(chars, first ? { userId: Number(first.ID) || 0, active: first.Active === "true" }
        : { userId: 0, active: false });
    }), 200);
});

// Any text: markup-like soup and anything at all. The reader gives a document or null, and reading the
// configuration or an answer from what it gives never throws.
const markup = fc.constantFrom("<", ">", "</", "/>", "<config>", "</config>", "<NODE site=\"s1\">", "</NODE>", "<Item ID=\"1\"/>",
  "<VERSION value=\"", "\"", "'", "=", "&amp;", "&#", "&#x", ";", "&lt", "<!--", "-->", "<![CDATA[", "]]>", "<?xml ", "?>",
  "<!DOCTYPE config [<!ENTITY e \"x\">]>", "&e;", "<RSAKey>", "<PublicKeyModulus>", " ", "\n", "\u0000", "\ufeff", "\ud800",
  "xmlns=\"http://a\"", "xmlns:a=\"\"", "<a:b>", "</a:b>");
const soup = fc.oneof(fc.array(fc.oneof(markup, xmlText(6)), { maxLength: 40 }).map((parts) => parts.join("")),
  fc.string({ unit: "binary", maxLength: 200 }), fc.string({ maxLength: 200 }));

test("any-text: no text makes the reader throw, and what it gives reads safely", async () => {
  await check("any-text", fc.asyncProperty(soup, async (text) => {
    const doc = parseXml(text);
    assert.ok(doc === null || doc.documentElement, "a document with a root, or null");
    if (doc) GameConfig.from(doc);
    const service = serviceAnswering(text);
    const login = await service.login({ p: "x", site: "s", p2: "", client: false }).catch((e) => e);
    assert.ok(!(login instanceof Error) || /not XML/.test(login.message), String(login));
    const list = await service.selectList("demo1", "s1").catch((e) => e);
    assert.ok(!(list instanceof Error) || /not XML/.test(list.message), String(list));
  }), 400);
});
