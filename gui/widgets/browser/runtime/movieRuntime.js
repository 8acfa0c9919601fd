// The movie runtime: the program's stand-in for the Flash Player, laid into every frame of a position's
// page in a JavaScript world of its own (qwebchannel.js comes first in the same script). It plays the
// program's movie in the page's game object once the host has pointed that object at a movie file, and
// gives the movie the `flash` object that docs/movie-runtime.md describes.
//
// The top document's runtime is the hub: only there does the host's channel exist. It searches the top
// document and then, depth first, the frames it can reach (same-origin ones) for "GameSwf", reports the
// first one found to the host, applies the swapped addresses the host answers with and has that frame's
// runtime play the movie. Runtimes of frames reach the hub as `window.top[KEY]`, which exists only in
// this world, never in the page's.
//
// A movie's link dies with its document, as a Flash movie's socket died with the movie: every socket is
// opened on behalf of one document (a random token of that document's runtime), the runtime of a
// document that is hidden for good ("pagehide": navigation, reload, unload, removal of its frame) tells
// the host to close that document's sockets, and a new top document's hub starts by telling the host
// that the page is new, which closes whatever an earlier document left open.
(function () {
  "use strict";
  var KEY = "__norrwispRuntime";
  if (Object.prototype.hasOwnProperty.call(window, KEY)) return;

  var GAME_OBJECT = "GameSwf";
  var VERSION = "LNX 10,3,0,0";
  var isTop = window === window.top;
  var DOCUMENT = documentToken();

  function documentToken() {
    var words = new Uint32Array(4);
    crypto.getRandomValues(words);
    return Array.prototype.map.call(words, function (w) { return ("0000000" + w.toString(16)).slice(-8); }).join("");
  }

  function topRuntime() {
    try {
      return window.top[KEY] || null;
    } catch (e) {
      return null; // a top document of another origin: no hub for this frame
    }
  }

  // ---- the hub (top document only) ----

  var bridge = null;
  var waiting = [];
  var sockets = new Map();
  var swapped = new WeakSet();

  function withBridge(fn) {
    if (bridge) fn(bridge);
    else waiting.push(fn);
  }

  // Calls a method of the host's bridge; a Promise of its answer.
  function callHost(method, args) {
    return new Promise(function (resolve) {
      withBridge(function (b) {
        b[method].apply(b, args.concat([resolve]));
      });
    });
  }

  function onSocketEvent(id, kind, detail) {
    var socket = sockets.get(id);
    if (!socket) return;
    if (kind !== "connect") sockets.delete(id);
    socket._event(kind, detail);
  }

  // The document `token` is gone: the host closes its sockets (their movie hears nothing more).
  function documentGone(token) {
    sockets.forEach(function (socket, id) {
      if (socket._owner === token) sockets.delete(id);
    });
    callHost("documentGone", [token]);
  }

  if (isTop && typeof qt !== "undefined" && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.norrwispBridge;
      bridge.socketEvent.connect(onSocketEvent);
      // First of all this document's calls: nothing of an earlier page may keep its link.
      bridge.pageStarted();
      waiting.splice(0).forEach(function (fn) { fn(bridge); });
    });
  }

  function attributesOf(element) {
    var out = {};
    ["Movie", "flashvars", "data"].forEach(function (name) {
      var value = element.getAttribute(name);
      if (value !== null) out[name] = value;
    });
    return out;
  }

  // The frames of `win`, depth first, each checked before its own frames.
  function searchFrames(win, path) {
    var count = 0;
    try {
      count = win.frames.length;
    } catch (e) {
      return null;
    }
    for (var i = 0; i < count; i++) {
      var child = win.frames[i];
      var doc = null;
      try {
        doc = child.document;
      } catch (e) {
        continue; // another origin: out of reach, skipped
      }
      if (!doc) continue;
      var element = doc.getElementById(GAME_OBJECT);
      if (element) return { element: element, win: child, path: path.concat([i]) };
      var found = searchFrames(child, path.concat([i]));
      if (found) return found;
    }
    return null;
  }

  function search() {
    var element = document.getElementById(GAME_OBJECT);
    var found = element ? { element: element, win: window, path: [] } : searchFrames(window, []);
    if (!found || swapped.has(found.element)) return;
    swapped.add(found.element);
    var origin = "null";
    try {
      origin = String(found.win.location.origin);
    } catch (e) {
      origin = "null";
    }
    callHost("gameObjectFound", [found.path.join("."), attributesOf(found.element), origin]).then(function (answer) {
      // Not swapped (another origin than the game's, say): nothing plays, whatever the object names.
      if (!answer || (typeof answer.movie !== "string" && typeof answer.data !== "string")) return;
      var element = found.element;
      if (typeof answer.movie === "string") {
        element.setAttribute("Movie", answer.movie);
        element.setAttribute("Src", answer.movie);
      }
      if (typeof answer.data === "string") element.setAttribute("data", answer.data);
      var player = null;
      try {
        player = found.win[KEY];
      } catch (e) {
        player = null;
      }
      (player || runtime).play(element);
    });
  }

  // ---- the player (every frame) ----

  function decode(text) {
    try {
      return decodeURIComponent(text);
    } catch (e) {
      return text;
    }
  }

  function addVariables(into, text) {
    String(text || "").split("&").forEach(function (pair) {
      if (!pair) return;
      var at = pair.indexOf("=");
      var name = decode(at < 0 ? pair : pair.slice(0, at));
      if (name) into[name] = at < 0 ? "" : decode(pair.slice(at + 1));
    });
  }

  function paramOf(element, name) {
    var params = element.getElementsByTagName("param");
    for (var i = 0; i < params.length; i++) {
      if (String(params[i].getAttribute("name")).toLowerCase() === name) return params[i].getAttribute("value");
    }
    return null;
  }

  function movieAddress(element) {
    return element.getAttribute("Movie") || element.getAttribute("Src") || paramOf(element, "movie") ||
      paramOf(element, "src") || element.getAttribute("data") || "";
  }

  function toBase64(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  // The hub that holds this document's sockets, once one was opened.
  var socketHub = null;

  window.addEventListener("pagehide", function () {
    if (socketHub) socketHub.documentGone(DOCUMENT);
  });

  function makeSocketClass(hub) {
    return class Socket {
      constructor() {
        this.connected = false;
        this.onconnect = null;
        this.onclose = null;
        this.onerror = null;
        this._id = -1;
        this._out = [];
        this._owner = DOCUMENT;
      }

      connect(host, port) {
        var self = this;
        socketHub = hub;
        hub.callHost("openSocket", [String(host), Number(port), DOCUMENT]).then(function (id) {
          if (typeof id !== "number" || id < 0) {
            self._event("error", "connection refused: only the engine's link may be reached");
            return;
          }
          self._id = id;
          hub.sockets.set(id, self);
        });
      }

      _event(kind, detail) {
        if (kind === "connect") {
          this.connected = true;
          if (this.onconnect) this.onconnect();
        } else if (kind === "close") {
          this.connected = false;
          if (this.onclose) this.onclose();
        } else {
          this.connected = false;
          if (this.onerror) this.onerror(new Error(detail || "socket error"));
        }
      }

      writeBytes(bytes) {
        if (!this.connected) throw new Error("not connected");
        this._out.push(Uint8Array.from(bytes));
      }

      flush() {
        if (!this.connected) throw new Error("not connected");
        var size = this._out.reduce(function (n, part) { return n + part.length; }, 0);
        var all = new Uint8Array(size);
        var at = 0;
        this._out.splice(0).forEach(function (part) {
          all.set(part, at);
          at += part.length;
        });
        if (size) hub.callHost("writeSocket", [this._id, toBase64(all)]);
      }

      close() {
        if (this._id >= 0) {
          hub.sockets.delete(this._id);
          hub.callHost("closeSocket", [this._id]);
        }
        this._id = -1;
        this.connected = false;
      }
    };
  }

  function loadURL(doc, url, options) {
    options = options || {};
    var data = options.data;
    var method = String(options.method || (data != null ? "POST" : "GET")).toUpperCase();
    var target = new URL(String(url), doc.baseURI);
    var init = { method: method, credentials: "include" };
    if (data != null) {
      var form = typeof data === "string" ? data : new URLSearchParams(Object.keys(data).map(function (k) {
        return [k, String(data[k])];
      })).toString();
      if (method === "GET") {
        target.search = target.search ? target.search + "&" + form : "?" + form;
      } else {
        init.body = form;
        init.headers = { "Content-Type": "application/x-www-form-urlencoded" };
      }
    }
    return fetch(target.href, init).then(function (res) {
      return res.arrayBuffer().then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        return { status: res.status, text: new TextDecoder().decode(bytes), bytes: bytes };
      });
    });
  }

  function createDomain(flash) {
    var definitions = new Map();
    var lib = {
      flash: flash,
      define: function (path, value) { definitions.set(String(path), value); },
      getDefinition: function (path) {
        if (!definitions.has(path)) throw new ReferenceError(path + " is not defined");
        return definitions.get(path);
      },
    };
    return {
      loadLibrary: function (url) {
        return flash.loadURL(url, { binary: true }).then(function (res) {
          if (!res || res.status >= 400) throw new Error("cannot load " + url + ": " + (res && res.status));
          new Function("lib", res.text)(lib);
        });
      },
      hasDefinition: function (path) { return definitions.has(path); },
      getDefinition: function (path) { return lib.getDefinition(path); },
    };
  }

  // Only JSON-able values cross to the page.
  function plain(value) {
    if (value === undefined) return undefined;
    try {
      return JSON.parse(JSON.stringify(value));
    } catch (e) {
      return undefined;
    }
  }

  function externalInterface(element) {
    var doc = element.ownerDocument;
    var callbacks = new Map();
    element.addEventListener("norrwisp-invoke", function (event) {
      var request;
      try {
        request = JSON.parse(String(event.detail));
      } catch (e) {
        return;
      }
      var fn = request && callbacks.get(request.name);
      var reply;
      if (!fn) {
        reply = { error: "no callback " + (request && request.name) };
      } else {
        try {
          reply = { result: plain(fn.apply(null, Array.isArray(request.args) ? request.args : [])) };
        } catch (e) {
          reply = { error: String(e && e.message) };
        }
      }
      element.dispatchEvent(new CustomEvent("norrwisp-return", { detail: JSON.stringify(reply) }));
    });
    return {
      available: true,
      addCallback: function (name, fn) {
        name = String(name);
        callbacks.set(name, fn);
        element.dispatchEvent(new CustomEvent("norrwisp-callback", { detail: name, bubbles: true }));
      },
      call: function (name) {
        var args = Array.prototype.slice.call(arguments, 1).map(plain);
        var reply = null;
        var take = function (event) { reply = event.detail; };
        doc.addEventListener("norrwisp-pagereturn", take);
        try {
          doc.dispatchEvent(new CustomEvent("norrwisp-pagecall", { detail: JSON.stringify({ name: String(name), args: args }) }));
        } finally {
          doc.removeEventListener("norrwisp-pagereturn", take);
        }
        if (typeof reply !== "string") return undefined;
        var answer = JSON.parse(reply);
        return answer.missing || answer.error !== undefined ? undefined : answer.result;
      },
    };
  }

  function makeStage(element) {
    var doc = element.ownerDocument;
    var width = element.offsetWidth || parseInt(element.getAttribute("width"), 10) || 0;
    var height = element.offsetHeight || parseInt(element.getAttribute("height"), 10) || 0;
    var root = doc.createElement("div");
    root.style.cssText = "position:relative;overflow:hidden;background:#000;width:" + width + "px;height:" + height + "px";
    if (element.parentNode) element.parentNode.insertBefore(root, element.nextSibling);
    element.style.display = "none";
    return { element: element, root: root, width: width, height: height };
  }

  var playing = new WeakSet();

  function play(element) {
    var hub = topRuntime();
    if (!hub || playing.has(element)) return;
    playing.add(element);
    var address = movieAddress(element);
    hub.callHost("readMovie", [address]).then(function (text) {
      if (!text) return; // not one of the program's movie files
      var parameters = {};
      var query = address.indexOf("?");
      if (query >= 0) addVariables(parameters, address.slice(query + 1));
      addVariables(parameters, element.getAttribute("flashvars") || paramOf(element, "flashvars"));
      var doc = element.ownerDocument;
      var flash = {
        parameters: parameters,
        version: VERSION,
        stage: makeStage(element),
        externalInterface: externalInterface(element),
        Socket: makeSocketClass(hub),
        loadURL: function (url, options) { return loadURL(doc, url, options); },
        loadPolicyFile: function () {},
      };
      flash.createDomain = function () { return createDomain(flash); };
      try {
        new Function("flash", text)(flash);
      } catch (e) {
        console.error("movie failed: " + (e && e.message));
      }
    });
  }

  var runtime = {
    play: play,
    search: isTop ? search : function () {},
    callHost: callHost,
    documentGone: documentGone,
    sockets: sockets,
  };
  Object.defineProperty(window, KEY, { value: Object.freeze(runtime) });

  // A frame's document that has loaded asks the hub to search again (a game object may have come with
  // it); the top document searches when it is parsed and when it has loaded.
  function requestSearch() {
    var hub = topRuntime();
    if (hub) hub.search();
  }
  document.addEventListener("DOMContentLoaded", requestSearch);
  window.addEventListener("load", requestSearch);
})();
