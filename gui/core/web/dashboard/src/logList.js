// A position's last log lines, newest last, at most 200: the stream sends each line once, and the last
// 50 again whenever it connects anew, which the sequence numbers tell apart.
import { el } from './dom.js';
import { clockOf } from './timeText.js';

export const MAX_LOG_LINES = 200;
const STAMPED = /^\d{1,2}:\d{2}:\d{2} /;

export class LogList {
  constructor(doc) {
    this.doc = doc;
    this.lastSeq = -Infinity;
    this.list = el(doc, 'ol', { className: 'log' });
  }

  // line: {seq, at, text}.
  add(line) {
    if (typeof line.seq === 'number') {
      if (line.seq <= this.lastSeq) {
        return;
      }
      this.lastSeq = line.seq;
    }
    const list = this.list;
    // Follow the newest line unless the reader scrolled up to read older ones.
    const following = list.scrollTop + list.clientHeight >= list.scrollHeight - 4;
    const item = el(this.doc, 'li');
    const text = String(line.text ?? '');
    if (!STAMPED.test(text) && typeof line.at === 'number') {
      item.append(el(this.doc, 'time', { text: clockOf(line.at) }), this.doc.createTextNode(' '));
    }
    item.append(this.doc.createTextNode(text));
    list.append(item);
    while (list.childElementCount > MAX_LOG_LINES) {
      list.firstElementChild.remove();
    }
    if (following) {
      list.scrollTop = list.scrollHeight;
    }
  }

  // A position opened anew starts its log again.
  clear() {
    this.lastSeq = -Infinity;
    this.list.replaceChildren();
  }
}
