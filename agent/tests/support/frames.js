// Reads the link's frames back as the engine does: 32-bit big-endian code, 32-bit big-endian body length
// (at most 10240), UTF-8 JSON body, frames back to back. A frame with a length of 0 or below (the header
// only) or a negative code (header and body) is consumed and yields nothing; a length above 10240 makes
// the stream unreadable from there on (the engine drops such a connection).
const MAX_BODY = 10240;
const HEADER = 8;

// A frame as the tests look at it; `json` is null when the body is not JSON.
function frameOf(code, body) {
  const text = new TextDecoder().decode(body);
  let json = null;
  try {
    json = JSON.parse(text);
  } catch (e) {
    json = null;
  }
  return { code, length: body.length, body: Buffer.from(body), text, json };
}

// Bytes in, whole frames out, however the bytes are split: the engine stand-in's reader.
class FrameReader {
  constructor() {
    this.buffer = new Uint8Array(0);
    this.offset = 0;
    this.invalid = false;
  }

  append(bytes) {
    if (this.invalid || !bytes.length) return;
    const rest = this.buffer.subarray(this.offset);
    const joined = new Uint8Array(rest.length + bytes.length);
    joined.set(rest, 0);
    joined.set(bytes, rest.length);
    this.buffer = joined;
    this.offset = 0;
  }

  // The next whole frame, or null until more bytes come (or for good once `invalid`).
  next() {
    while (!this.invalid && this.buffer.length - this.offset >= HEADER) {
      const view = new DataView(this.buffer.buffer, this.buffer.byteOffset + this.offset, HEADER);
      const code = view.getInt32(0);
      const length = view.getInt32(4);
      if (length > MAX_BODY) {
        this.invalid = true;
        break;
      }
      const size = Math.max(length, 0);
      if (this.buffer.length - this.offset < HEADER + size) return null;
      const body = this.buffer.subarray(this.offset + HEADER, this.offset + HEADER + size);
      this.offset += HEADER + size;
      if (code < 0 || size === 0) continue;
      return frameOf(code, body);
    }
    return null;
  }

  // Every whole frame buffered now.
  drain() {
    const frames = [];
    for (let f = this.next(); f; f = this.next()) frames.push(f);
    return frames;
  }

  // Bytes of a frame in progress.
  get pending() {
    return this.buffer.length - this.offset;
  }
}

function decodeFrames(bytes) {
  const reader = new FrameReader();
  reader.append(bytes);
  return reader.drain();
}

// A connected LocalLink whose socket keeps what is written; `bytes()` gives it.
function recordingLink() {
  const { LocalLink } = require("../../src/LocalLink");
  const written = [];
  const link = new LocalLink({ Socket: class {
    connect() { this.connected = true; }
    writeBytes(b) { written.push(...b); }
    flush() {}
  } });
  link.connect();
  return { link, bytes: () => Uint8Array.from(written), clear: () => { written.length = 0; } };
}

module.exports = { decodeFrames, FrameReader, recordingLink, MAX_BODY };
