// Events as the game client raises them: listeners by type, each called with { type, data, target }.
class EventDispatcher {
  constructor() {
    this._listeners = new Map();
  }
  addEventListener(type, fn) {
    if (!this._listeners.has(type)) this._listeners.set(type, []);
    const list = this._listeners.get(type);
    if (!list.includes(fn)) list.push(fn);
  }
  removeEventListener(type, fn) {
    const list = this._listeners.get(type);
    if (list) this._listeners.set(type, list.filter((f) => f !== fn));
  }
  hasEventListener(type) {
    return (this._listeners.get(type) || []).length > 0;
  }
  dispatchEvent(type, data) {
    const event = { type, data, target: this };
    for (const fn of [...(this._listeners.get(type) || [])]) fn(event);
    return event;
  }
}

module.exports = { EventDispatcher };
