// The recent alerts, newest last, at most 100 like the server keeps; the first list and the stream
// may both carry an alert, which its sequence number tells.
import { el, setHidden } from './dom.js';
import { dayClockOf } from './timeText.js';

export const MAX_ALERTS = 100;

export class AlertList {
  // list: the ol#alerts; empty: what shows while there is none.
  constructor(doc, list, empty) {
    this.doc = doc;
    this.list = list;
    this.empty = empty;
    this.seen = new Set();
  }

  // alert: {seq, at, position, kind, title, text}.
  add(alert) {
    if (this.seen.has(alert.seq)) {
      return;
    }
    this.seen.add(alert.seq);
    const doc = this.doc;
    const item = el(doc, 'li', { className: `alert kind-${String(alert.kind).replace(/[^a-z_]/g, '')}`, attrs: { 'data-seq': alert.seq } }, [
      el(doc, 'time', { text: dayClockOf(alert.at) }),
      el(doc, 'span', { className: 'alert-position', text: alert.position ? `位置 ${alert.position}` : '' }),
      el(doc, 'strong', { className: 'alert-title', text: alert.title }),
      el(doc, 'span', { className: 'alert-text', text: alert.text }),
    ]);
    this.list.append(item);
    while (this.list.childElementCount > MAX_ALERTS) {
      this.seen.delete(Number(this.list.firstElementChild.dataset.seq));
      this.list.firstElementChild.remove();
    }
    if (this.empty) {
      setHidden(this.empty, true);
    }
  }
}
