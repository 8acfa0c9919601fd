// The movie's side of the local link to the engine: one connection to localhost on the link port (10000,
// unless the host names another in the flashvar "linkPort"), opened once, only ever written to. A frame
// is the code and the body's byte length (both 32-bit big-endian) and the body, the message as UTF-8 JSON. Messages written while not connected are dropped.
const LINK_HOST = "localhost";
const LINK_PORT = 10000;
const MAX_BODY = 10240;

const CODE_READY = 4097;
const CODE_DIAGNOSTIC = 39321;

// The port named by the flashvar "linkPort" when it is a whole number from 1 to 65535, else 10000: a
// program that runs beside others on their own ports says which one is its own.
function linkPortOf(parameters) {
  const text = parameters && typeof parameters.linkPort === "string" ? parameters.linkPort.trim() : "";
  if (!/^[0-9]{1,5}$/.test(text)) return LINK_PORT;
  const port = Number(text);
  return port >= 1 && port <= 65535 ? port : LINK_PORT;
}

function encodeFrame(code, body) {
  const bytes = new TextEncoder().encode(JSON.stringify(body));
  const frame = new Uint8Array(8 + bytes.length);
  const view = new DataView(frame.buffer);
  view.setInt32(0, code);
  view.setUint32(4, bytes.length);
  frame.set(bytes, 8);
  return frame;
}

class LocalLink {
  constructor(flash, port = LINK_PORT) {
    this.flash = flash;
    this.port = port;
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

  send(message) {
    if (!this.connected) return false;
    const frame = encodeFrame(message.cmd, message);
    if (frame.length - 8 > MAX_BODY || frame.length === 8) {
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

  ready(robotId, playerInfo) {
    return this.send({ cmd: CODE_READY, data: { isReady: 1, readyId: robotId }, PlayerInfo: playerInfo || {} });
  }
}

module.exports = { LocalLink, encodeFrame, linkPortOf, LINK_HOST, LINK_PORT, MAX_BODY, CODE_READY, CODE_DIAGNOSTIC };
