// A node stand-in of the movie runtime's `flash` object and of the page around it: flashvars, a stage
// with a small DOM, the page interface (page functions by name, the movie's callbacks), a TCP socket that
// records the frames written to the link, URL loading through a `web` function, and application domains
// that run library texts as the runtime does.
const net = require("node:net");
const { decodeFrames } = require("./frames");

function fakeElement(doc, tag = "div") {
  return {
    tagName: tag,
    ownerDocument: doc,
    style: {},
    children: [],
    textContent: "",
    parent: null,
    appendChild(child) {
      this.children.push(child);
      child.parent = this;
      return child;
    },
    remove() {
      if (this.parent) this.parent.children = this.parent.children.filter((c) => c !== this);
      this.parent = null;
    },
  };
}

// The page: its global functions (`functions`), the calls the movie made to them, the navigations.
function createPage(functions = {}) {
  const page = { calls: [], navigations: [], functions: { ...functions } };
  const location = {};
  Object.defineProperty(location, "href", {
    get: () => page.navigations[page.navigations.length - 1] || "http://game.test/game.jsp",
    set: (url) => page.navigations.push(url),
  });
  page.document = { defaultView: { location } };
  page.document.createElement = (tag) => fakeElement(page.document, tag);
  page.callsTo = (name) => page.calls.filter((c) => c.name === name);
  return page;
}

class StandInSocket {
  constructor(flash) {
    this.flash = flash;
    this.connected = false;
    this.host = null;
    this.port = null;
    this.bytes = [];
    this.onconnect = null;
    this.onclose = null;
    this.onerror = null;
    flash.sockets.push(this);
  }

  connect(host, port) {
    this.host = host;
    this.port = port;
    const allowed =
      (host === "localhost" || host === "127.0.0.1") && port === this.flash.linkPort && this.flash.linkAccepts;
    queueMicrotask(() => {
      if (!allowed) {
        if (this.onerror) this.onerror(new Error("refused"));
        return;
      }
      this.connected = true;
      if (this.onconnect) this.onconnect();
    });
  }

  writeBytes(bytes) {
    if (!this.connected) throw new Error("not connected");
    this.bytes.push(...bytes);
  }

  flush() {}

  close() {
    this.connected = false;
    if (this.onclose) this.onclose();
  }

  // The engine's side closes the connection.
  peerClose() {
    this.close();
  }

  frames() {
    return decodeFrames(Uint8Array.from(this.bytes));
  }
}

// A real TCP client, as the runtime's host bridge gives one: only to the engine's link.
class NetSocket {
  constructor(flash) {
    this.connected = false;
    this.onconnect = null;
    this.onclose = null;
    this.onerror = null;
    flash.sockets.push(this);
  }

  connect(host, port) {
    if (!(host === "localhost" || host === "127.0.0.1") || port !== 10000) {
      queueMicrotask(() => this.onerror && this.onerror(new Error("refused")));
      return;
    }
    this.socket = net.connect({ host: "127.0.0.1", port });
    this.socket.on("connect", () => {
      this.connected = true;
      if (this.onconnect) this.onconnect();
    });
    this.socket.on("error", (e) => this.onerror && this.onerror(e));
    this.socket.on("close", () => {
      this.connected = false;
      if (this.onclose) this.onclose();
    });
  }

  writeBytes(bytes) {
    this.socket.write(Buffer.from(bytes));
  }

  flush() {}

  close() {
    if (this.socket) this.socket.destroy();
  }

  frames() {
    return [];
  }
}

function createDomain(flash) {
  const definitions = new Map();
  const lib = {
    flash,
    define: (path, value) => definitions.set(path, value),
    getDefinition: (path) => {
      if (!definitions.has(path)) throw new ReferenceError(`${path} is not defined`);
      return definitions.get(path);
    },
  };
  return {
    async loadLibrary(url) {
      const res = await flash.loadURL(url, { binary: true });
      if (!res || res.status >= 400) throw new Error(`cannot load ${url}: ${res && res.status}`);
      new Function("lib", res.text)(lib);
    },
    hasDefinition: (path) => definitions.has(path),
    getDefinition: (path) => lib.getDefinition(path),
  };
}

// `web(url, options)` answers {status, text} (or throws) for every URL the movie loads.
// With `realSocket` the link is a real TCP connection.
function createFlash({ parameters = {}, page = createPage(), web, available = true, realSocket = false,
  linkPort = 10000 } = {}) {
  const flash = {
    parameters: { ...parameters },
    version: "LNX 10,3,0,0",
    sockets: [],
    policyFiles: [],
    loads: [],
    callbacks: {},
    linkAccepts: true,
    linkPort, // the only port the runtime's bridge lets the movie connect to
    page,
  };
  flash.stage = { element: { ownerDocument: page.document }, root: fakeElement(page.document), width: 1000, height: 600 };
  flash.externalInterface = {
    available,
    addCallback(name, fn) {
      flash.callbacks[name] = fn;
    },
    call(name, ...args) {
      page.calls.push({ name, args });
      const fn = page.functions[name];
      return fn ? fn(...args) : undefined;
    },
  };
  flash.Socket = realSocket ? class extends NetSocket {
    constructor() {
      super(flash);
    }
  } : class extends StandInSocket {
    constructor() {
      super(flash);
    }
  };
  flash.loadURL = async (url, options = {}) => {
    flash.loads.push({ url, options });
    return web(url, options);
  };
  flash.loadPolicyFile = (url) => flash.policyFiles.push(url);
  flash.createDomain = () => createDomain(flash);
  // What the page does with the movie's callbacks, e.g. GameSwf.CallMethod(text).
  flash.callFromPage = (name, ...args) => flash.callbacks[name](...args);
  // Every frame the movie wrote on its link, decoded.
  flash.linkFrames = () => flash.sockets.flatMap((s) => s.frames());
  flash.reports = (code) => flash.linkFrames().filter((f) => code === undefined || f.code === code).map((f) => f.json);
  return flash;
}

module.exports = { createFlash, createPage, fakeElement };
