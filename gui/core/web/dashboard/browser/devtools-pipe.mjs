// Debian's Chromium, headless, driven through its DevTools protocol on the pipe it opens on descriptors
// 3 (to it) and 4 (from it) with --remote-debugging-pipe: nothing listens on a port, and no package is
// needed. The browser tests of the dashboard and of its login use it.
//
//   const browser = startChromium(binary, { profile, flags: ['--window-size=360,800'] });
//   const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
//   await browser.next('Page.loadEventFired', sessionId);
//   await browser.close();
//
// Every wait is bounded (`limitMs`, 30 s by default). Chromium runs in a process group of its own, so
// that its helpers (renderer, GPU, zygote) end with it. As root it needs --no-sandbox, which is passed
// then only.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export const HEADLESS_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--remote-debugging-pipe',
];

// The first `chromium` on PATH, or empty.
export function chromiumOnPath() {
  for (const dir of (process.env.PATH ?? '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return '';
}

// `promise`, or a rejection naming `what` once `limitMs` have passed.
export function bounded(promise, what, limitMs) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what}: no answer in ${limitMs} ms`)), limitMs);
    }),
  ]).finally(() => clearTimeout(timer));
}

export function startChromium(binary, { profile, flags = [], limitMs = 30000 }) {
  const all = [...HEADLESS_FLAGS, `--user-data-dir=${profile}`, ...flags, 'about:blank'];
  if (process.getuid && process.getuid() === 0) all.unshift('--no-sandbox');
  const child = spawn(binary, all, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let errors = '';
  child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });

  // Messages are JSON texts ending in a NUL byte each way.
  const pending = new Map();
  const listeners = [];
  let nextId = 1;
  let buffer = Buffer.alloc(0);
  child.stdio[4].on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
      const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
      buffer = buffer.subarray(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of [...listeners]) listener(message);
      }
    }
  });

  // A command, to the browser or (with `sessionId`) to a page; resolves with its result.
  const send = (method, params = {}, sessionId = undefined) => {
    const id = nextId++;
    child.stdio[3].write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + '\0');
    return bounded(new Promise((resolve, reject) => pending.set(id, { resolve, reject })), method, limitMs)
      .finally(() => pending.delete(id));
  };
  // Every event, as it comes, until `off(listener)`.
  const on = (listener) => listeners.push(listener);
  const off = (listener) => {
    const i = listeners.indexOf(listener);
    if (i >= 0) listeners.splice(i, 1);
  };
  // The first event that `predicate` takes.
  const waitFor = (predicate, what, limit = limitMs) => {
    let listener;
    return bounded(new Promise((resolve) => {
      listener = (message) => {
        if (predicate(message)) resolve(message);
      };
      on(listener);
    }), what, limit).finally(() => off(listener));
  };
  // The parameters of the next event `method` of the page `sessionId`.
  const next = (method, sessionId) =>
    waitFor((m) => m.method === method && m.sessionId === sessionId, method).then((m) => m.params);
  // Closed as a user would close it, then whatever of its group is left.
  const close = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      send('Browser.close').catch(() => {});
      await Promise.race([exited, new Promise((r) => setTimeout(r, 5000))]);
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // The group has ended already.
      }
      await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))]);
    }
  };
  return { child, send, on, off, waitFor, next, close, errors: () => errors };
}
