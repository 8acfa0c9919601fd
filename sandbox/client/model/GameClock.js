// Game time. Every rule that waits (walks, battles, regeneration, daily limits) reads this clock, so the
// tests drive a ManualClock by hand and the client uses the page's timers.
//
// The game's calendar (its day, hour and minute, which the daily limits and the hours of the world boss
// and the battlefield follow) is the clock reading shifted by the game's zone offset. The sandbox server
// names that offset (its own local time, shifted by its clock options), so that the game keeps the same
// hours as the robots, which read the local time of the program's process; until it does, and in tests,
// the runtime's own local zone counts.
class GameClockBase {
  constructor() {
    this.zoneOffsetMs = null;
  }
  // Milliseconds to add to UTC for the game's local time; null for the runtime's own zone.
  setZoneOffset(ms) {
    this.zoneOffsetMs = Number.isFinite(ms) ? ms : null;
  }
  localTime() {
    return localTimeOf(this.now(), this.zoneOffsetMs);
  }
}

class TimerClock extends GameClockBase {
  constructor(timers = globalThis) {
    super();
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

class ManualClock extends GameClockBase {
  constructor(start = Date.UTC(2026, 0, 5, 9, 0, 0)) {
    super();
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

// The calendar fields of a clock reading `ms` in the zone `zoneOffsetMs` (null: the runtime's zone).
function localTimeOf(ms, zoneOffsetMs = null) {
  const offset = zoneOffsetMs ?? -new Date(ms).getTimezoneOffset() * 60000;
  const d = new Date(ms + offset);
  return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate(), hour: d.getUTCHours(),
    minute: d.getUTCMinutes(), second: d.getUTCSeconds() };
}

const pad = (n) => String(n).padStart(2, "0");

// The game's calendar day of local time fields, e.g. "2026-01-05".
function dayKey(t) {
  return `${t.year}-${pad(t.month)}-${pad(t.day)}`;
}

// The game's current time as its players see it, e.g. "2026-01-05 21:30:00".
function timeText(t) {
  return `${dayKey(t)} ${pad(t.hour)}:${pad(t.minute)}:${pad(t.second)}`;
}

module.exports = { TimerClock, ManualClock, localTimeOf, dayKey, timeText };
