// The movie's side of the local link to the engine: one connection to localhost on the link port (10000,
// unless the host names another in the flashvar "linkPort"), opened once, only ever written to. The
// flashvar "linkSecret", when the host gives one, goes with the ready handshake. A frame
// is the code and the body's byte length (both 32-bit big-endian) and the body, the message as UTF-8 JSON. Messages written while not connected are dropped.
const { CODE_READY, CODE_DIAGNOSTIC } = require("./PacketCodes");

const LINK_HOST = "localhost";
const LINK_PORT = 10000;
const MAX_BODY = 10240;

// The port named by the flashvar "linkPort" when it is a whole number from 1 to 65535, else 10000: a
// program that runs beside others on their own ports says which one is its own.
function linkPortOf(parameters) {
  const text = parameters && typeof parameters.linkPort === "string" ? parameters.linkPort.trim() : "";
  if (!/^[0-9]{1,5}$/.test(text)) return LINK_PORT;
  const port = Number(text);
  return port >= 1 && port <= 65535 ? port : LINK_PORT;
}

// The link secret named by the flashvar "linkSecret", or "" when there is none: a program that guards its
// link takes a ready handshake only with the secret it gave its own movies.
function linkSecretOf(parameters) {
  return parameters && typeof parameters.linkSecret === "string" ? parameters.linkSecret : "";
}

// Whether `code` can head a frame: the engine skips frames with a negative code, and a code outside the
// signed 32 bits would arrive as another one.
function isFrameCode(code) {
  return Number.isInteger(code) && code >= 1 && code <= 0x7fffffff;
}

// The JSON text of `body` with every half of a surrogate pair that stands alone written as U+FFFD. A
// game text can hold one (a name or chat line cut inside a pair); JSON.stringify writes it as an escape
// ("\ud800") that the engine's reader refuses (a high half, costing the whole report) or passes on as
// bytes that are not UTF-8 (a low one). Any other escape of that form would follow an escaped backslash,
// so an odd run of backslashes marks a real one.
function jsonText(body) {
  return JSON.stringify(body).replace(/(\\+)(ud[89a-f][0-9a-f]{2})/g,
    (all, slashes) => (slashes.length % 2 ? `${slashes.slice(1)}\ufffd` : all));
}

// The frame of `body` under `code`, or null when the code heads no frame or the body cannot be written
// as JSON (a cycle, a BigInt, a throwing toJSON).
function encodeFrame(code, body) {
  if (!isFrameCode(code)) return null;
  let text;
  try {
    text = jsonText(body);
  } catch (e) {
    return null;
  }
  if (typeof text !== "string") return null;
  const bytes = new TextEncoder().encode(text);
  const frame = new Uint8Array(8 + bytes.length);
  const view = new DataView(frame.buffer);
  view.setInt32(0, code);
  view.setUint32(4, bytes.length);
  frame.set(bytes, 8);
  return frame;
}

class LocalLink {
  constructor(flash, port = LINK_PORT, secret = "") {
    this.flash = flash;
    this.port = port;
    this.secret = secret;
    this.socket = null;
  }

  // Opens the connection; later calls do nothing, so a closed link stays closed.
  connect() {
    if (this.socket) return;
    const socket = new this.flash.Socket();
    this.socket = socket;
    socket.onerror = () => {};
    socket.onclose = () => {};
    try {
      socket.connect(LINK_HOST, this.port);
    } catch (e) {
      // stays disconnected; reports are dropped
    }
  }

  get connected() {
    return !!this.socket && !!this.socket.connected;
  }

  // Writes `message` under its "cmd"; false when it was not written (not connected, no frame code, not
  // JSON, or too long, which is said in a diagnostic instead).
  send(message) {
    if (!this.connected || !message) return false;
    const frame = encodeFrame(message.cmd, message);
    if (!frame) {
      if (isFrameCode(message.cmd) && message.cmd !== CODE_DIAGNOSTIC) this.diagnostic(`report ${message.cmd} is not JSON`);
      return false;
    }
    if (frame.length - 8 > MAX_BODY) {
      // The engine drops a connection that sends an oversized frame; say so instead.
      if (message.cmd !== CODE_DIAGNOSTIC) this.diagnostic(`report ${message.cmd} too long (${frame.length - 8} bytes)`);
      return false;
    }
    try {
      this.socket.writeBytes(frame);
      this.socket.flush();
      return true;
    } catch (e) {
      return false;
    }
  }

  // {"cmd", "result", "scene", "sceneType"}; never sent for a code of 0 or below.
  status(cmd, result = 0, scene = "no scene", sceneType = -1) {
    if (!(cmd > 0)) return false;
    return this.send({ cmd, result, scene, sceneType });
  }

  data(cmd, data, extra = { result: 0 }) {
    return this.send({ cmd, ...extra, data });
  }

  diagnostic(logMsg) {
    return this.send({ cmd: CODE_DIAGNOSTIC, logMsg: String(logMsg) });
  }

  // The ready handshake; with a link secret it is the last member, the rest as without one.
  ready(robotId, playerInfo) {
    const message = { cmd: CODE_READY, data: { isReady: 1, readyId: robotId }, PlayerInfo: playerInfo || {} };
    if (this.secret) message.linkSecret = this.secret;
    return this.send(message);
  }
}

module.exports = { LocalLink, encodeFrame, isFrameCode, linkPortOf, linkSecretOf, LINK_HOST, LINK_PORT, MAX_BODY, CODE_READY, CODE_DIAGNOSTIC };
