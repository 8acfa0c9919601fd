// One position's card: its glance (name, level, gold, state, next chore with a live countdown), the
// watchdog, the schedule, the last log lines and the control buttons. Built once; every state that
// arrives changes only the texts that moved.
import { el, setText, setClass, setHidden } from './dom.js';
import { countdownText, dueNow } from './countdown.js';
import { ScheduleTable } from './scheduleTable.js';
import { LogList } from './logList.js';
import { runAction } from './actionButton.js';

const WATCHDOG_STATES = {
  loading: '载入中',
  linked: '已连上',
  lost: '连接已断开',
  backoff: '暂停后重新载入',
  paused: '已放弃重新载入，等待命令',
  off: '已关闭',
};

export function watchdogText(watchdog) {
  if (!watchdog) {
    return '';
  }
  let text = `看门狗：${WATCHDOG_STATES[watchdog.state] ?? watchdog.state ?? '—'} · 已重新载入 ${watchdog.restarts ?? 0} 次`;
  // A watchdog that gave up reloads nothing more: no pause to tell.
  if (watchdog.nextPauseS > 0 && watchdog.state !== 'paused') {
    text += ` · 下次暂停 ${watchdog.nextPauseS} 秒`;
  }
  return text;
}

const ACTIONS = [
  ['reload', '重新载入'],
  ['autoplay-on', '开始挂机'],
  ['autoplay-off', '停止挂机'],
  ['open', '打开'],
  ['close', '关闭'],
];

export class PositionCard {
  // onAction(position, action) answers a promise of {ok, text}.
  constructor(doc, position, onAction) {
    this.position = position;
    this.open = null;
    this.next = null;
    this.arrivedAt = 0;
    const part = (tag, className, text) => el(doc, tag, { className, text });
    this.name = part('span', 'glance-name', '');
    this.level = part('span', 'glance-level', '');
    this.gold = part('span', 'glance-gold', '');
    this.state = part('span', 'glance-state', '');
    this.nextText = part('div', 'glance-next', '');
    this.awaitText = part('div', 'await', '');
    this.activity = part('div', 'activity', '');
    this.watchdog = part('div', 'watchdog', '');
    this.plan = part('div', 'plan', '');
    this.schedule = new ScheduleTable(doc);
    this.log = new LogList(doc);
    this.result = el(doc, 'output', { className: 'action-result' });
    // Shown while the position has a robot, as the 日程 tab shows its table.
    this.scheduleBox = el(doc, 'div', { className: 'schedule-part' }, [
      el(doc, 'h3', { text: '日程' }),
      el(doc, 'div', { className: 'scroll schedule-box' }, [this.schedule.table]),
    ]);
    for (const node of [this.awaitText, this.activity, this.watchdog, this.plan, this.scheduleBox]) {
      node.hidden = true;
    }
    this.buttons = new Map();
    const buttons = ACTIONS.map(([action, caption]) => {
      const button = el(doc, 'button', { text: caption, attrs: { type: 'button', 'data-action': action } });
      button.addEventListener('click', () => this.act(action, onAction));
      this.buttons.set(action, button);
      return button;
    });

    this.root = el(doc, 'section', { className: 'position closed', attrs: { 'data-position': position } }, [
      el(doc, 'header', { className: 'card-head' }, [
        el(doc, 'h2', {}, [part('span', 'position-number', `位置 ${position}`), this.name]),
        this.state,
      ]),
      el(doc, 'div', { className: 'figures' }, [this.level, this.gold]),
      this.nextText,
      this.awaitText,
      this.activity,
      this.watchdog,
      this.plan,
      el(doc, 'div', { className: 'actions' }, [...buttons, this.result]),
      this.scheduleBox,
      el(doc, 'h3', { text: '日志' }),
      this.log.list,
    ]);
  }

  // p: the position as /api/v1/positions gives it; schedule: its schedule or undefined (closed, or a
  // plain positions answer); arrivedAt: when this browser got them.
  update(p, schedule, arrivedAt) {
    const open = Boolean(p.open);
    if (open && this.open === false) {
      this.log.clear();
    }
    this.open = open;
    this.arrivedAt = arrivedAt;
    setClass(this.root, 'closed', !open);
    setText(this.name, p.hasPlayer ? p.name : '');
    setText(this.level, p.hasPlayer ? `等级 ${p.level}` : '');
    setText(this.gold, p.hasPlayer ? `金币 ${p.gold}` : '');
    setText(this.state, p.state);
    if (this.state.dataset.state !== p.stateName) {
      this.state.dataset.state = p.stateName ?? '';
    }
    this.next = open && p.linked && p.next ? p.next : null;
    setText(this.watchdog, open ? watchdogText(p.watchdog) : '');
    setHidden(this.watchdog, !open);
    // The play plan's status ("休息中，09:00 开始"), for a position that has one.
    setText(this.plan, open && p.plan ? p.plan : '');
    setHidden(this.plan, !(open && p.plan));
    // A plain positions answer (the first look) has no schedules: what they show stays as it was.
    if (schedule || !open) {
      const shown = open ? schedule : null;
      setText(this.awaitText, shown?.awaitText);
      setHidden(this.awaitText, !shown?.awaitText);
      setText(this.activity, shown?.robot ? shown.activityText : '');
      setHidden(this.activity, !shown?.robot);
      this.schedule.update(shown?.tasks ?? [], arrivedAt);
      setHidden(this.scheduleBox, !shown?.robot);
    }
    // Every button stays where it is, so a thumb finds it again; those that do nothing now are dimmed.
    const useful = {
      reload: open,
      'autoplay-on': open && !p.running,
      'autoplay-off': open && Boolean(p.running),
      open: !open,
      close: open,
    };
    for (const [action, button] of this.buttons) {
      setClass(button, 'idle', !useful[action]);
    }
    this.tick(arrivedAt);
  }

  // Once a second between states: the countdowns move on by themselves.
  tick(now) {
    const next = this.next;
    setText(this.nextText, next ? `${next.label} ${countdownText(dueNow(next.dueInMs, this.arrivedAt, now))}` : '');
    this.schedule.tick(now);
  }

  act(action, onAction) {
    return runAction(this.buttons.get(action), this.result, () => onAction(this.position, action));
  }
}
