// Game time. Every rule that waits (walks, battles, regeneration, daily limits) reads this clock, so the
// tests drive a ManualClock by hand and the client uses the page's timers.
class TimerClock {
  constructor(timers = globalThis) {
    this._timers = timers;
  }
  now() {
    return Date.now();
  }
  after(ms, fn) {
    return this._timers.setTimeout(fn, ms);
  }
  cancel(handle) {
    this._timers.clearTimeout(handle);
  }
}

class ManualClock {
  constructor(start = Date.UTC(2026, 0, 5, 9, 0, 0)) {
    this._now = start;
    this._queue = [];
    this._nextId = 1;
  }
  now() {
    return this._now;
  }
  after(ms, fn) {
    const id = this._nextId++;
    this._queue.push({ id, at: this._now + Math.max(0, ms), fn });
    return id;
  }
  cancel(id) {
    this._queue = this._queue.filter((t) => t.id !== id);
  }
  // Moves time forward, running every callback that falls due on the way, in time order.
  advance(ms) {
    const end = this._now + ms;
    for (;;) {
      let next = null;
      for (const t of this._queue) {
        if (t.at <= end && (!next || t.at < next.at || (t.at === next.at && t.id < next.id))) next = t;
      }
      if (!next) break;
      this._queue = this._queue.filter((t) => t !== next);
      this._now = Math.max(this._now, next.at);
      next.fn();
    }
    this._now = end;
  }
}

// The game's calendar day of a clock reading (local time), e.g. "2026-01-05".
function dayKey(ms) {
  const d = new Date(ms);
  const pad = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

module.exports = { TimerClock, ManualClock, dayKey };
