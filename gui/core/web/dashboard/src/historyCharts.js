// The history charts of one chosen position and range: gold, experience and level over time from its
// figures, and its chores per day (success and failure) with a table per family. The history is asked
// for only when the position or range changes and every 5 minutes, never with each state.
import uPlot from 'uplot';
import { el, setText, setHidden } from './dom.js';
import { choresPerDay } from './choresPerDay.js';
import { dayClockOf } from './timeText.js';

const RANGES = [
  [24, '最近一天'],
  [168, '最近一周'],
];
const REFRESH_MS = 5 * 60 * 1000;
const HEIGHT = 170;
const COLORS = { gold: '#c8901a', exp: '#2f7ed8', maxExp: '#9bb8dc', level: '#6b4fbb', success: '#3a9a4a', failure: '#d0453a' };

function two(n) {
  return String(n).padStart(2, '0');
}

// Time axis labels in the reader's local time, 24-hour, a date where a day starts.
function timeLabels(u, splits, axis, space, increment) {
  return splits.map((s) => {
    const d = new Date(s * 1000);
    const date = `${two(d.getMonth() + 1)}-${two(d.getDate())}`;
    if (increment >= 86400 || (d.getHours() === 0 && d.getMinutes() === 0)) {
      return date;
    }
    return `${two(d.getHours())}:${two(d.getMinutes())}`;
  });
}

function legendTime(u, seconds) {
  return seconds === null || seconds === undefined ? '—' : dayClockOf(seconds * 1000);
}

function dayLegend(u, seconds) {
  if (seconds === null || seconds === undefined) {
    return '—';
  }
  const d = new Date(seconds * 1000);
  return `${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

function plainNumber(u, value) {
  return value === null || value === undefined ? '—' : String(Math.round(value));
}

// Axis numbers the Chinese way: 120000 as "12万", so that a rich account's gold fits the axis.
function shortNumbers(u, splits) {
  return splits.map((v) => (Math.abs(v) >= 10000 ? `${Number((v / 10000).toFixed(2))}万` : String(v)));
}

const axes = () => [
  { values: timeLabels, stroke: '#666', grid: { stroke: '#eee' }, ticks: { stroke: '#ddd' } },
  { values: shortNumbers, stroke: '#666', grid: { stroke: '#eee' }, ticks: { stroke: '#ddd' }, size: 56 },
];

export class HistoryCharts {
  // root: the #charts section; api: createApi()'s object.
  constructor(doc, root, api) {
    this.doc = doc;
    this.api = api;
    this.plots = [];
    this.request = 0;
    this.positionSelect = el(doc, 'select', { attrs: { id: 'chart-position' } });
    for (let n = 1; n <= 5; n++) {
      this.positionSelect.append(el(doc, 'option', { text: `位置 ${n}`, attrs: { value: n } }));
    }
    this.rangeSelect = el(doc, 'select', { attrs: { id: 'chart-range' } });
    for (const [hours, caption] of RANGES) {
      this.rangeSelect.append(el(doc, 'option', { text: caption, attrs: { value: hours } }));
    }
    this.status = el(doc, 'p', { className: 'chart-status' });
    this.boxes = {
      gold: el(doc, 'div', { className: 'chart' }),
      exp: el(doc, 'div', { className: 'chart' }),
      level: el(doc, 'div', { className: 'chart' }),
      chores: el(doc, 'div', { className: 'chart' }),
    };
    this.choresTable = el(doc, 'table', { className: 'chores-per-day' });
    const figure = (title, box) => el(doc, 'figure', {}, [el(doc, 'figcaption', { text: title }), box]);
    root.append(
      el(doc, 'div', { className: 'chart-controls' }, [
        el(doc, 'label', {}, [doc.createTextNode('位置 '), this.positionSelect]),
        el(doc, 'label', {}, [doc.createTextNode('时间 '), this.rangeSelect]),
      ]),
      this.status,
      el(doc, 'div', { className: 'chart-grid' }, [
        figure('金币', this.boxes.gold),
        figure('经验', this.boxes.exp),
        figure('等级', this.boxes.level),
        figure('每日任务', this.boxes.chores),
      ]),
      el(doc, 'h3', { text: '每日任务（按类别，成功 / 失败）' }),
      el(doc, 'div', { className: 'scroll' }, [this.choresTable]),
    );
    this.positionSelect.addEventListener('change', () => this.load());
    this.rangeSelect.addEventListener('change', () => this.load());
    let resizing = 0;
    window.addEventListener('resize', () => {
      clearTimeout(resizing);
      resizing = setTimeout(() => this.resize(), 150);
    });
    // A page in the background skips the refresh.
    this.timer = setInterval(() => doc.hidden || this.load(), REFRESH_MS);
    this.load();
  }

  // The chooser names each position as the glance does, once its name is known.
  setNames(positions) {
    for (const p of positions) {
      const option = this.positionSelect.options[p.position - 1];
      if (option) {
        setText(option, p.hasPlayer && p.name ? `位置 ${p.position} · ${p.name}` : `位置 ${p.position}`);
      }
    }
  }

  async load() {
    const request = ++this.request;
    const position = Number(this.positionSelect.value);
    const hours = Number(this.rangeSelect.value);
    setText(this.status, '正在读取历史…');
    let history;
    try {
      history = await this.api.history(position, hours);
    } catch (error) {
      if (request === this.request) {
        setText(this.status, `无法读取历史：${error.message}`);
      }
      return;
    }
    if (request !== this.request) {
      return;  // the reader chose another position or range meanwhile
    }
    this.render(history);
  }

  render(history) {
    for (const plot of this.plots) {
      plot.destroy();
    }
    this.plots = [];
    const figures = [...(history.figures ?? [])].sort((a, b) => a.at - b.at);
    const chores = history.chores ?? [];
    const from = history.from ?? (figures[0]?.at ?? Date.now());
    const to = history.to ?? Date.now();
    setText(this.status, figures.length || chores.length ? `${dayClockOf(from)} 至 ${dayClockOf(to)}` : '这段时间没有记录');

    const xs = figures.map((f) => f.at / 1000);
    const range = [from / 1000, to / 1000];
    this.line(this.boxes.gold, [xs, figures.map((f) => f.gold)], [{ label: '金币', stroke: COLORS.gold, width: 2, value: plainNumber }], range);
    this.line(
      this.boxes.exp,
      [xs, figures.map((f) => f.exp), figures.map((f) => f.maxExp)],
      [
        { label: '经验', stroke: COLORS.exp, width: 2, value: plainNumber },
        { label: '升级所需', stroke: COLORS.maxExp, width: 1, dash: [4, 4], value: plainNumber },
      ],
      range,
    );
    this.line(
      this.boxes.level,
      [xs, figures.map((f) => f.level)],
      [{ label: '等级', stroke: COLORS.level, width: 2, paths: uPlot.paths.stepped({ align: 1 }), value: plainNumber }],
      range,
    );

    const perDay = choresPerDay(chores, from, to);
    this.bars(perDay);
    this.table(perDay);
  }

  line(box, data, series, range) {
    this.plots.push(
      new uPlot(
        {
          width: box.clientWidth || 320,
          height: HEIGHT,
          scales: { x: { time: true, range: () => range } },
          axes: axes(),
          series: [{ label: '时间', value: legendTime }, ...series],
          legend: { live: true },
        },
        data,
        box,
      ),
    );
  }

  bars(perDay) {
    const xs = perDay.days.map((d) => d.start / 1000 + 43200);  // the middle of each day
    const half = 43200;
    const bars = (align) => uPlot.paths.bars({ size: [0.4, 40], align });
    this.plots.push(
      new uPlot(
        {
          width: this.boxes.chores.clientWidth || 320,
          height: HEIGHT,
          scales: {
            x: { time: true, range: () => (xs.length ? [xs[0] - half, xs[xs.length - 1] + half] : [0, 1]) },
            y: { range: (u, min, max) => [0, Math.max(1, max)] },
          },
          axes: [{ ...axes()[0], values: (u, splits) => splits.map((s) => dayLegend(u, s)), splits: () => xs }, axes()[1]],
          series: [
            { label: '日期', value: dayLegend },
            { label: '成功', stroke: COLORS.success, fill: COLORS.success, paths: bars(-1), points: { show: false }, value: plainNumber },
            { label: '失败', stroke: COLORS.failure, fill: COLORS.failure, paths: bars(1), points: { show: false }, value: plainNumber },
          ],
        },
        [xs, perDay.totals.map((t) => t.success), perDay.totals.map((t) => t.failure)],
        this.boxes.chores,
      ),
    );
  }

  table(perDay) {
    const doc = this.doc;
    const head = el(doc, 'tr', {}, [el(doc, 'th', { text: '类别' }), ...perDay.days.map((d) => el(doc, 'th', { text: d.key.slice(5) }))]);
    const rows = perDay.families.map((family) =>
      el(doc, 'tr', {}, [
        el(doc, 'th', { text: family }),
        ...perDay.counts.get(family).map((c) =>
          el(doc, 'td', {}, [
            el(doc, 'span', { className: 'success', text: c.success }),
            doc.createTextNode(' / '),
            el(doc, 'span', { className: c.failure ? 'failure' : 'success', text: c.failure }),
          ]),
        ),
      ]),
    );
    this.choresTable.replaceChildren(el(doc, 'thead', {}, [head]), el(doc, 'tbody', {}, rows));
    setHidden(this.choresTable, perDay.families.length === 0);
  }

  resize() {
    for (const plot of this.plots) {
      const box = plot.root.parentElement;
      if (box && box.clientWidth) {
        plot.setSize({ width: box.clientWidth, height: HEIGHT });
      }
    }
  }
}
