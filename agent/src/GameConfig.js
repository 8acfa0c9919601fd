// The game's configuration file: its items, update lists and one site entry per server group. After the
// login the game server's address goes into the "SocktPath" item, which the game client reads.
const { first, children, valueOf, textOf } = require("./Xml");

class GameConfig {
  // `doc` is the parsed configuration file; null when it has no "config" element.
  static from(doc) {
    const root = first(doc, "config");
    return root ? new GameConfig(doc, root) : null;
  }

  constructor(doc, root) {
    this.document = doc;
    this.root = root;
    this.VERSION = valueOf(root, "VERSION");
    this.REQUEST_PATH = valueOf(root, "REQUEST_PATH");
    this.ResourcePath = valueOf(root, "ResourcePath");
    this.Backup_ResourcePath = valueOf(root, "Backup_ResourcePath");
    this.LANGUAGE = valueOf(root, "LANGUAGE");
    this.updates = children(root, "update").map((u) => ({ path: u.getAttribute("path") || "",
      version: u.getAttribute("version") || "" }));
    this.nodes = children(root, "NODE").map((node) => ({
      site: node.getAttribute("site") || "",
      CLIENT_LOGIN_NAME: valueOf(node, "CLIENT_LOGIN_NAME"),
      SITE: valueOf(node, "SITE"),
      modulus: textOf(first(node, "RSAKey"), "PublicKeyModulus"),
      exponent: textOf(first(node, "RSAKey"), "publicExponent"),
    }));
  }

  get requestPath() {
    return this.REQUEST_PATH;
  }

  siteEntry(site) {
    return this.nodes.find((n) => n.site === site) || null;
  }

  // Where a player goes back to when the site is unknown: the first site's start page.
  get defaultStartPage() {
    return this.nodes.length ? this.nodes[0].SITE : "";
  }

  setGameServer(address, port) {
    let item = first(this.root, "SocktPath");
    if (!item) {
      item = this.document.createElement("SocktPath");
      this.root.appendChild(item);
    }
    item.setAttribute("value", String(address));
    item.setAttribute("SocketPort", String(port));
    this.SocktPath = String(address);
    this.SocketPort = String(port);
  }
}

module.exports = { GameConfig };
