// Reads the link's frames back: 32-bit big-endian code, 32-bit big-endian body length, UTF-8 JSON body.
function decodeFrames(bytes) {
  const frames = [];
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  while (at + 8 <= bytes.length) {
    const code = view.getInt32(at);
    const length = view.getUint32(at + 4);
    if (at + 8 + length > bytes.length) break;
    const body = bytes.subarray(at + 8, at + 8 + length);
    const text = new TextDecoder().decode(body);
    frames.push({ code, length, body: Buffer.from(body), text, json: JSON.parse(text) });
    at += 8 + length;
  }
  return frames;
}

module.exports = { decodeFrames };
