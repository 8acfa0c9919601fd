// The game's web service under the configuration's request path: the character list, the login and the
// error log. Answers are XML; a request that fails or answers with an HTTP error throws.
const { parseXml, children } = require("./Xml");

function query(values) {
  return Object.entries(values).map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(String(v))}`)
    .join("&");
}

class WebService {
  constructor(flash, requestPath) {
    this.flash = flash;
    this.requestPath = requestPath || "";
  }

  async _xml(name, options) {
    const url = options && options.method === "GET" ? `${this.requestPath}${name}?${query(options.data)}`
      : this.requestPath + name;
    const res = await this.flash.loadURL(url, options.method === "GET" ? { method: "GET" } : options);
    if (!res || (res.status && res.status >= 400)) throw new Error(`${name}: HTTP ${res && res.status}`);
    const doc = parseXml(res.text);
    if (!doc) throw new Error(`${name}: not XML`);
    return doc.documentElement;
  }

  // The account's characters: the first entry's id and whether it is active.
  async selectList(username, site) {
    const root = await this._xml("loginselectlist", { method: "GET",
      data: { username, site, rnd: Math.random() } });
    const [item] = children(root, "Item");
    if (!item) return { userId: 0, active: false };
    return { userId: Number(item.getAttribute("ID")) || 0, active: item.getAttribute("Active") === "true" };
  }

  // One login request; the answer's attributes ("message" null when the answer has none).
  async login({ p, site, p2, client }) {
    const name = p2 && p2 !== "undefined" ? "login2" : "login";
    const root = await this._xml(name, { method: "POST",
      data: { p, site, p2, client: client ? "true" : "false", rnd: Math.random() } });
    const attr = (n) => (root.hasAttribute(n) ? root.getAttribute(n) : null);
    return { message: attr("message"), value: attr("value"), userId: attr("userId"), Address: attr("Address"),
      Port: attr("Port") };
  }

  // Sends one line to the game's error log; the answer is not read.
  errorLog(userId, message) {
    const data = { level: 5000, text: `UserId:${userId}  ${message}`, ran: Math.random() };
    Promise.resolve().then(() => this.flash.loadURL(this.requestPath + "logReuest", { method: "POST", data }))
      .catch(() => {});
  }
}

module.exports = { WebService, query };
