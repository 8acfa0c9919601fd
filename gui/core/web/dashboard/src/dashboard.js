// The page's live part: five position cards fed by the program's states, their log lines, and the
// recent alerts. Kept apart from the browser's globals so that it runs on any document.
import { setText, setClass } from './dom.js';
import { PositionCard } from './positionCard.js';
import { AlertList } from './alertList.js';

export const POSITIONS = [1, 2, 3, 4, 5];

export class Dashboard {
  // doc: the page; api: createApi()'s object; now(): this browser's clock.
  constructor(doc, api, now = () => Date.now()) {
    this.now = now;
    this.instance = doc.getElementById('instance');
    this.connection = doc.getElementById('connection');
    this.cards = new Map();
    const grid = doc.getElementById('positions');
    for (const n of POSITIONS) {
      const card = new PositionCard(doc, n, (position, action) => api.control(position, action));
      this.cards.set(n, card);
      grid.append(card.root);
    }
    this.alerts = new AlertList(doc, doc.getElementById('alerts'), doc.getElementById('alerts-empty'));
    this.listeners = [];
  }

  // positions: as /api/v1/positions answers; schedules: {"N": schedule} of the open positions.
  applyState(positions, schedules = null) {
    const arrivedAt = this.now();
    setText(this.instance, positions.instance ? `${positions.instance} · ${positions.version ?? ''}` : '');
    for (const p of positions.positions ?? []) {
      const card = this.cards.get(p.position);
      if (card) {
        card.update(p, schedules ? schedules[String(p.position)] : undefined, arrivedAt);
      }
    }
    for (const listener of this.listeners) {
      listener(positions.positions ?? []);
    }
  }

  onPositions(listener) {
    this.listeners.push(listener);
  }

  addLog(line) {
    this.cards.get(line.position)?.log.add(line);
  }

  tick() {
    const now = this.now();
    for (const card of this.cards.values()) {
      card.tick(now);
    }
  }

  setConnected(connected) {
    setText(this.connection, connected ? '已连接' : '连接中断，正在重连');
    setClass(this.connection, 'down', !connected);
  }
}
