// A stand-in of the game's web deployment for the movie's tests: the configuration file with a site key,
// the character list, login and login2 (decrypting "p" with the site's private key), the error log and the
// resource files, the game client's libraries packed from the sandbox's sources.
const crypto = require("node:crypto");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const SANDBOX_CLIENT = path.resolve(__dirname, "..", "..", "..", "sandbox", "client");

let packed = null;
async function packedLibraries() {
  if (!packed) {
    const { packLibrary, LIBRARIES } = await import(pathToFileURL(path.join(SANDBOX_CLIENT, "pack.mjs")).href);
    packed = Object.fromEntries(Object.entries(LIBRARIES).map(([file, entry]) => [file, packLibrary(entry)]));
  }
  return packed;
}

let siteKey = null;
function key() {
  if (!siteKey) {
    const { privateKey } = crypto.generateKeyPairSync("rsa", { modulusLength: 1024 });
    const jwk = privateKey.export({ format: "jwk" });
    const big = (b64url) => BigInt("0x" + Buffer.from(b64url, "base64url").toString("hex"));
    siteKey = { n: big(jwk.n), d: big(jwk.d), nB64: Buffer.from(jwk.n, "base64url").toString("base64"),
      eB64: Buffer.from(jwk.e, "base64url").toString("base64"), bytes: Buffer.from(jwk.n, "base64url").length };
  }
  return siteKey;
}

function modPow(base, exp, mod) {
  let result = 1n;
  base %= mod;
  while (exp > 0n) {
    if (exp & 1n) result = (result * base) % mod;
    base = (base * base) % mod;
    exp >>= 1n;
  }
  return result;
}

// RSA PKCS #1 v1.5 decryption (block type 2) of Base64 `p`; null when it is not such a block.
function decryptP(p) {
  const k = key();
  const c = BigInt("0x" + (Buffer.from(p, "base64").toString("hex") || "0"));
  const hex = modPow(c, k.d, k.n).toString(16).padStart(k.bytes * 2, "0");
  const block = Buffer.from(hex, "hex");
  if (block[0] !== 0 || block[1] !== 2) return null;
  const end = block.indexOf(0, 2);
  if (end < 10) return null;
  return { plain: block.subarray(end + 1).toString("utf8"), padding: block.subarray(2, end) };
}

const DEFAULT_ACCOUNTS = [
  { user: "demo1", password: "pw1", userId: 10001, nickName: "北风", active: true },
  { user: "demo4", password: "pw4", userId: 10004, nickName: "南风", active: true, p2: "partnerP2" },
  { user: "newbie", password: "pwn", userId: 10010, active: false },
  { user: "partner1", password: "pwp", userId: 10011, active: false, rid: "r-77" },
  { user: "queue1", password: "pwq", userId: 10006, nickName: "排队", active: true, queue: [320, 250, 150, 60] },
  { user: "errsilent", password: "pwe", userId: 0, active: true, silent: true },
];

function configXml({ sites = ["s1"], resourcePath = "/res/", backupPath = "/backup/" } = {}) {
  const k = key();
  const nodes = sites.map((site) => `<NODE site="${site}"><CLIENT_LOGIN_NAME value="北境-${site}"/>` +
    `<SITE value="/entry.html?from=${site}"/><RSAKey><PublicKeyModulus>${k.nB64}</PublicKeyModulus>` +
    `<publicExponent>${k.eB64}</publicExponent></RSAKey></NODE>`).join("");
  return `<?xml version="1.0" encoding="utf-8"?><root><config><VERSION value="2.0.7"/>` +
    `<REQUEST_PATH value="/service/"/><ResourcePath value="${resourcePath}"/>` +
    `<Backup_ResourcePath value="${backupPath}"/><LANGUAGE value="zh_CN"/><SocktPath value="" SocketPort=""/>` +
    `<update path="/res/up1" version="3"/>${nodes}</config></root>`;
}

function esc(s) {
  return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/"/g, "&quot;");
}

// Builds the site. Options: `accounts` (added to the defaults; an account with `answer` is refused with
// that message), `sites`, `config` (text replacing the configuration file), `fail` {path: count of
// failures before it answers}, `noResource` (paths that always fail).
function createGameSite(options = {}) {
  const accounts = [...DEFAULT_ACCOUNTS, ...(options.accounts || [])];
  const site = { logins: [], errorLogs: [], selectLists: [], queueStep: new Map(), fail: { ...(options.fail || {}) } };
  const find = (user) => accounts.find((a) => a.user === user);

  site.login = (to, form) => {
    const decrypted = form.p ? decryptP(form.p) : null;
    const parts = decrypted ? decrypted.plain.split("|") : [];
    site.logins.push({ to, form, plain: decrypted && decrypted.plain, padding: decrypted && decrypted.padding });
    const refuse = (m) => `<Result value="false" message="${esc(m)}" userId="0" />`;
    if (!(options.sites || ["s1"]).includes(form.site)) return refuse("Parameter Site Data Error");
    if (parts.length !== 4) return refuse("Parameter P Data Error");
    const account = find(decodeURIComponent(parts[0]));
    if (!account || account.password !== parts[1]) return refuse("Login Invalidation");
    if (!!account.p2 !== (to === "login2") || (account.p2 && form.p2 !== account.p2)) return refuse("Login Invalidation");
    if (account.silent) return `<Result value="false" userId="0" />`;
    if (account.answer) return refuse(account.answer);
    if (account.queue) {
      const step = site.queueStep.get(account.user) || 0;
      if (step < account.queue.length) {
        site.queueStep.set(account.user, step + 1);
        const pos = account.queue[step];
        return refuse(`${pos}|${Math.floor(pos / 60) + 1}|800`);
      }
    }
    return `<Result value="true" message="Login Succeed" userId="${account.userId}" Address="127.0.0.1" Port="9100" />`;
  };

  site.web = async (url, opts = {}) => {
    const [pathPart, queryPart = ""] = url.split("?");
    const query = Object.fromEntries(new URLSearchParams(queryPart));
    const form = opts.data || query;
    const failing = site.fail[pathPart];
    if (failing) {
      site.fail[pathPart] = failing - 1;
      return { status: 404, text: "" };
    }
    if ((options.noResource || []).includes(pathPart)) return { status: 404, text: "" };
    const libs = await packedLibraries();
    switch (pathPart) {
      case "config.xml":
      case "/config.xml":
        return { status: 200, text: options.config ?? configXml(options) };
      case "/service/loginselectlist": {
        site.selectLists.push(query);
        const a = find(query.username);
        const item = a && a.active ? `<Item ID="${a.userId}" NickName="${esc(a.nickName || "")}" Site="s1" Active="true" />` : "";
        return { status: 200, text: `<Result>${item}</Result>` };
      }
      case "/service/login":
      case "/service/login2":
        return { status: 200, text: site.login(pathPart.slice("/service/".length), form) };
      case "/service/logReuest":
        site.errorLogs.push(form);
        return { status: 200, text: "ok" };
      case "/res/resouececheck.norr":
        return { status: 200, text: "0123456789abcdef0123456789abcdef  2.png\nfedcba9876543210fedcba9876543210  1.png\n" };
      default: {
        const file = pathPart.replace(/^\/(res|backup)\//, "");
        if (libs[file] && pathPart !== file) return { status: 200, text: (options.libraryText || {})[file] ?? libs[file] };
        return { status: 404, text: "" };
      }
    }
  };
  return site;
}

module.exports = { createGameSite, configXml, decryptP, packedLibraries, DEFAULT_ACCOUNTS };
