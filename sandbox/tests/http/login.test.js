// The sandbox server as a JavaScript client meets it: configuration, character list and a login whose
// "p" is encrypted in JavaScript with the key taken from config.xml. Run by CTest with the server's path.
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const { startSandbox } = require("./sandboxServer");
const { needs, requireBuilt } = require(path.resolve(__dirname, "..", "..", "..", "agent", "tests", "support", "needs"));

const serverPath = process.env.SANDBOX_SERVER;

async function startServer(t) {
  const { base, dir } = await startSandbox(t);
  return { base, accounts: JSON.parse(fs.readFileSync(path.join(dir, "accounts.json"), "utf8")).accounts };
}

function publicKeyFromConfig(xml, site) {
  const node = new RegExp(`<NODE site="${site}">([\\s\\S]*?)</NODE>`).exec(xml)[1];
  const b64url = (tag) => Buffer.from(new RegExp(`<${tag}>([^<]*)</${tag}>`).exec(node)[1], "base64").toString("base64url");
  return crypto.createPublicKey({ key: { kty: "RSA", n: b64url("PublicKeyModulus"), e: b64url("publicExponent") }, format: "jwk" });
}

async function login(base, key, account, { password = account.password, to = "login", p2 = "" } = {}) {
  const plain = `${encodeURIComponent(account.user)}|${password}|1234567|${account.userId}`;
  const p = crypto.publicEncrypt({ key, padding: crypto.constants.RSA_PKCS1_PADDING }, Buffer.from(plain, "utf8"));
  const body = new URLSearchParams({ p: p.toString("base64"), site: account.site, p2, client: "true", rnd: "0.1" });
  const res = await fetch(`${base}/service/${to}`, { method: "POST", body });
  return res.text();
}

test("a JavaScript client logs in with the key of config.xml", needs(serverPath, "no sandbox server"), async (t) => {
  requireBuilt(serverPath, "no sandbox server");
  const { base, accounts } = await startServer(t);
  const byName = (n) => accounts.find((a) => a.user === n);
  const xml = await (await fetch(`${base}/config.xml`)).text();
  const key = publicKeyFromConfig(xml, "s1");
  const list = await (await fetch(`${base}/service/loginselectlist?username=demo1&site=s1&rnd=1`)).text();
  assert.match(list, /<Item ID="10001" NickName="北风"/);
  assert.match(await login(base, key, byName("demo1")), /value="true" message="Login Succeed" userId="10001"/);
  assert.match(await login(base, key, byName("demo1"), { password: "wrong" }), /message="Login Invalidation"/);
  const demo4 = byName("demo4");
  assert.match(await login(base, key, demo4, { to: "login2", p2: demo4.p2 }), /value="true"/);
  assert.match(await login(base, key, byName("queue1")), /message="320\|/);
  assert.match(await login(base, publicKeyFromConfig(xml, "s2"), byName("demo5")), /value="true"/);
});
