// One command in progress: its timers and game-event listeners, stopped together when the command ends.
// Errors the game client raises inside a step are trapped and sent as diagnostics; the movie goes on.
const { repeatEvery } = require("../timers");

class Activity {
  constructor(ctx, code) {
    this.ctx = ctx;
    this.code = code;
    this.client = ctx.client;
    this.link = ctx.link;
    this.ended = false;
    this._timeouts = new Set();
    this._intervals = new Set();
    this._unlisten = [];
  }

  _run(fn, ...args) {
    if (this.ended) return undefined;
    try {
      return fn(...args);
    } catch (e) {
      this.link.diagnostic(`${this.code}: ${e && e.message ? e.message : e}`);
      return undefined;
    }
  }

  after(ms, fn) {
    const id = setTimeout(() => {
      this._timeouts.delete(id);
      this._run(fn);
    }, ms);
    this._timeouts.add(id);
    return id;
  }

  // Calls fn every `ms`; the returned handle's stop() ends just this repetition.
  every(ms, fn) {
    const handle = repeatEvery(ms, () => this._run(fn));
    this._intervals.add(handle);
    return handle;
  }

  // Runs `fn` again and again, each time after a random wait between minMs and maxMs, until it returns false.
  repeat(minMs, maxMs, fn) {
    const next = () => this.after(minMs + Math.floor(Math.random() * (maxMs - minMs + 1)), () => {
      if (fn() !== false) next();
    });
    next();
  }

  // Listens for a game event by its name in the client's notification constants.
  on(eventKey, fn) {
    this._unlisten.push(this.client.listen(this.client.event(eventKey), (e) => this._run(fn, e)));
  }

  stop() {
    if (this.ended) return;
    this.ended = true;
    for (const id of this._timeouts) clearTimeout(id);
    for (const handle of this._intervals) handle.stop();
    for (const off of this._unlisten) {
      try {
        off();
      } catch (e) {
        // the client is gone; nothing to remove
      }
    }
    this._timeouts.clear();
    this._intervals.clear();
    this._unlisten = [];
    if (this.ctx.running.get(this.code) === this) this.ctx.running.delete(this.code);
  }

  // Ends the command and sends its status report `delayMs` later (at once for 0).
  finish(delayMs = 0, result = 0, scene, sceneType) {
    if (this.ended) return;
    this.stop();
    const send = () => this.link.status(this.code, result, scene, sceneType);
    if (delayMs > 0) setTimeout(send, delayMs);
    else send();
  }

  // Ends the command with the wrong-scene report; with `withType` it carries the campaign type too.
  wrongScene(withType = false) {
    this.finish(0, -1, this.client.sceneName(), withType ? this.client.campaignType() : -1);
  }

  // Ends the command with a result, reporting the current scene (and campaign type) with it.
  failWithScene(result, withType = false) {
    this.finish(0, result, this.client.sceneName(), withType ? this.client.campaignType() : -1);
  }
}

// A random whole number of milliseconds from min to max.
function between(minMs, maxMs) {
  return minMs + Math.floor(Math.random() * (maxMs - minMs + 1));
}

module.exports = { Activity, between };
