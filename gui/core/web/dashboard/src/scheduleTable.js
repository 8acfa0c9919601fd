// One position's schedule as the 日程 tab shows it: 任务, 倒计时, 状态, 优先级, 代码 in the robot's due
// order; quiet tasks grey, the task the queue selected bold. Rows are kept and refilled in place.
import { el, setText, setClass } from './dom.js';
import { countdownText, dueNow } from './countdown.js';

const COLUMNS = ['任务', '倒计时', '状态', '优先级', '代码'];
const COUNTDOWN = 1;

// As the 日程 tab writes a request whose reply comes under another code: "4131→4132".
export function codeText(task) {
  return task.reply && task.reply !== task.code ? `${task.code}→${task.reply}` : String(task.code ?? '');
}

export class ScheduleTable {
  constructor(doc) {
    this.doc = doc;
    this.tasks = [];
    this.arrivedAt = 0;
    this.body = el(doc, 'tbody');
    const head = el(doc, 'thead', {}, [el(doc, 'tr', {}, COLUMNS.map((name) => el(doc, 'th', { text: name })))]);
    this.table = el(doc, 'table', { className: 'schedule' }, [head, this.body]);
  }

  // tasks: the schedule's tasks (or [] when the position has no robot); arrivedAt: when they came.
  update(tasks, arrivedAt) {
    this.tasks = tasks;
    this.arrivedAt = arrivedAt;
    while (this.body.childElementCount > tasks.length) {
      this.body.lastElementChild.remove();
    }
    while (this.body.childElementCount < tasks.length) {
      this.body.append(el(this.doc, 'tr', {}, COLUMNS.map(() => el(this.doc, 'td'))));
    }
    const rows = this.body.children;
    tasks.forEach((task, i) => {
      const row = rows[i];
      setClass(row, 'quiet', task.quiet);
      setClass(row, 'selected', task.state === 'selected');
      const cells = row.children;
      setText(cells[0], task.label);
      setText(cells[2], task.stateText);
      setText(cells[3], task.priority);
      setText(cells[4], codeText(task));
    });
    this.tick(arrivedAt);
  }

  tick(now) {
    const rows = this.body.children;
    this.tasks.forEach((task, i) => {
      setText(rows[i].children[COUNTDOWN], countdownText(dueNow(task.dueInMs, this.arrivedAt, now)));
    });
  }
}
