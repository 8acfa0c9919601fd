// The sandbox server for a test: started with a fresh data folder on a free port of 127.0.0.1, stopped
// and its folder removed after the test; and a bounded wait for a condition.
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Resolves to { base: "http://127.0.0.1:PORT", dir } once the server prints its address.
function startSandbox(t, serverPath = process.env.SANDBOX_SERVER) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sandbox-test-"));
  const child = spawn(serverPath, ["--port", "0", "--data", dir], { stdio: ["ignore", "pipe", "inherit"] });
  t.after(() => {
    child.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  return new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("server did not start")), 20000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ base: m[1], dir });
      }
    });
    child.on("exit", (code) => reject(new Error(`server exited with ${code}`)));
  });
}

async function waitFor(what, check, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = check();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

module.exports = { startSandbox, waitFor };
