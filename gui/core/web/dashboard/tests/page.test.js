// The page's cards, log and alerts on the real index.html, in linkedom's DOM (no browser).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { Dashboard } from '../src/dashboard.js';
import { createApi } from '../src/api.js';

// Through require, so that NODE_PATH (the build tree's packages) finds it.
const { parseHTML } = createRequire(import.meta.url)('linkedom');
const INDEX = readFileSync(new URL('../index.html', import.meta.url), 'utf8');
const MARKUP = '<img src=x onerror=alert(1)>';

function page(controlAnswer = { ok: true, text: '已重新载入位置1' }) {
  const { document } = parseHTML(INDEX);
  const clock = { now: 1_700_000_000_000 };
  const calls = [];
  const api = { control: async (position, action) => (calls.push([position, action]), controlAnswer) };
  const dashboard = new Dashboard(document, api, () => clock.now);
  return { document, dashboard, clock, calls };
}

const position = (n, more = {}) => ({
  position: n, open: false, name: '', level: 0, gold: 0, hasPlayer: false, linked: false, running: false,
  state: '未打开', stateName: 'closed', next: null, watchdog: { state: 'off', restarts: 0, nextPauseS: 0 }, ...more,
});
const playing = (more = {}) => position(1, {
  open: true, name: '北风', level: 35, gold: 120000, hasPlayer: true, linked: true, running: true,
  state: '挂机中', stateName: 'playing', next: { label: '内政征收', dueInMs: 7000, state: 'waiting' },
  watchdog: { state: 'linked', restarts: 2, nextPauseS: 0 }, ...more,
});
const schedule = {
  position: 1, robot: true, awaitText: '', activityText: '上次请求 3 秒前 · 上次回复 1 秒前',
  tasks: [
    { label: '签到', dueInMs: -500, state: 'selected', stateText: '执行中', priority: 9, code: 4131, quiet: false },
    { label: '内政征收', dueInMs: 7000, state: 'waiting', stateText: '等待', priority: 5, code: 4200, reply: 4201, quiet: false },
    { label: '查询背包', dueInMs: 65000, state: 'waiting', stateText: '等待', priority: 1, code: 4300, quiet: true },
  ],
};
const state = (first) => ({ instance: 'default', version: '2.02', positions: [first, ...[2, 3, 4, 5].map((n) => position(n))] });
const cells = (row) => [...row.children].map((cell) => cell.textContent);
const all = (root, selector) => [...root.querySelectorAll(selector)];

test('one card per position keeps the elements the browser test looks for', () => {
  const { document, dashboard } = page();
  dashboard.applyState(state(playing()), { 1: schedule });
  const cards = all(document, 'section.position');
  assert.deepEqual(cards.map((c) => c.getAttribute('data-position')), ['1', '2', '3', '4', '5']);
  assert.deepEqual(cards.map((c) => c.classList.contains('closed')), [false, true, true, true, true]);
  const card = cards[0];
  const text = (selector) => card.querySelector(selector).textContent;
  assert.deepEqual(
    ['.glance-name', '.glance-level', '.glance-gold', '.glance-state', '.glance-next', '.watchdog'].map(text),
    ['北风', '等级 35', '金币 120000', '挂机中', '内政征收 0:07', '看门狗：已连上 · 已重新载入 2 次'],
  );
  assert.deepEqual(
    all(card, 'button[data-action]').map((b) => b.getAttribute('data-action')),
    ['reload', 'autoplay-on', 'autoplay-off', 'open', 'close'],
  );
  const rows = all(card, 'table.schedule tbody tr');
  assert.deepEqual(rows.map(cells), [
    ['签到', '到期', '执行中', '9', '4131'],
    ['内政征收', '0:07', '等待', '5', '4200→4201'],
    ['查询背包', '1:05', '等待', '1', '4300'],
  ]);
  assert.deepEqual(rows.map((r) => [r.classList.contains('selected'), r.classList.contains('quiet')]), [[true, false], [false, false], [false, true]]);
  assert.equal(cards[4].querySelector('.glance-state').textContent, '未打开');
  assert.ok(document.querySelector('ol#alerts') && document.querySelector('#charts') && document.querySelector('button#notify-test'));
});

test('a position with a play plan shows its status; one without shows none', () => {
  const { document, dashboard } = page();
  dashboard.applyState(state(playing({ plan: '休息中，18:00 开始' })), { 1: schedule });
  const plan = document.querySelector('section.position[data-position="1"] .plan');
  assert.equal(plan.textContent, '休息中，18:00 开始');
  assert.equal(plan.hidden, false);
  dashboard.applyState(state(playing({ plan: null })), { 1: schedule });
  assert.equal(plan.hidden, true);
});

test('countdowns tick between states, and a new state refills the same rows', () => {
  const { document, dashboard, clock } = page();
  dashboard.applyState(state(playing()), { 1: schedule });
  const card = document.querySelector('section.position[data-position="1"]');
  const firstRow = card.querySelector('table.schedule tbody tr');
  clock.now += 2500;
  dashboard.tick();
  assert.equal(card.querySelector('.glance-next').textContent, '内政征收 0:05');
  assert.deepEqual(all(card, 'table.schedule tbody tr').map((r) => r.children[1].textContent), ['逾期 0:03', '0:05', '1:03']);
  clock.now += 6000;
  dashboard.tick();
  assert.equal(card.querySelector('.glance-next').textContent, '内政征收 逾期 0:01');

  dashboard.applyState(state(playing({ next: { label: '祈祷', dueInMs: 12000, state: 'waiting' } })), {
    1: { ...schedule, tasks: schedule.tasks.slice(1) },
  });
  const rows = all(card, 'table.schedule tbody tr');
  assert.equal(rows.length, 2);
  assert.equal(rows[0], firstRow);
  assert.deepEqual(cells(rows[0]), ['内政征收', '0:07', '等待', '5', '4200→4201']);
  assert.equal(rows[0].classList.contains('selected'), false);
  assert.equal(card.querySelector('.glance-next').textContent, '祈祷 0:12');
});

test('a plain positions answer keeps the schedule; a position opened anew starts its log again', () => {
  const { document, dashboard } = page();
  dashboard.applyState(state(playing()), { 1: schedule });
  dashboard.addLog({ position: 1, seq: 9, at: 0, text: '12:00:00 old' });
  dashboard.applyState(state(playing()));
  const card = document.querySelector('section.position[data-position="1"]');
  assert.equal(all(card, 'table.schedule tbody tr').length, 3);
  assert.equal(card.querySelector('.activity').textContent, schedule.activityText);

  dashboard.applyState(state(position(1)));
  assert.ok(card.classList.contains('closed'));
  assert.equal(all(card, 'table.schedule tbody tr').length, 0);
  assert.equal(card.querySelector('.glance-next').textContent, '');
  dashboard.applyState(state(playing()), { 1: schedule });
  assert.equal(all(card, 'ol.log > li').length, 0);
  dashboard.addLog({ position: 1, seq: 1, at: 0, text: '12:00:01 new' });
  assert.deepEqual(all(card, 'ol.log > li').map((li) => li.textContent), ['12:00:01 new']);
});

test('texts from the server stay text, never markup', () => {
  const { document, dashboard } = page();
  dashboard.applyState(state(playing({ name: MARKUP })), { 1: { ...schedule, tasks: [{ ...schedule.tasks[0], label: MARKUP }] } });
  dashboard.addLog({ position: 1, seq: 1, at: 0, text: `12:00:00 ${MARKUP}` });
  dashboard.alerts.add({ seq: 1, at: 0, position: 1, kind: 'login_failed', title: MARKUP, text: `<script>alert(2)</script>` });
  assert.equal(document.querySelector('img'), null);
  assert.equal(document.querySelector('main script'), null);
  const card = document.querySelector('section.position[data-position="1"]');
  assert.equal(card.querySelector('.glance-name').textContent, MARKUP);
  assert.equal(card.querySelector('table.schedule tbody tr td').textContent, MARKUP);
  assert.equal(card.querySelector('ol.log > li').textContent, `12:00:00 ${MARKUP}`);
  assert.equal(document.querySelector('ol#alerts > li .alert-title').textContent, MARKUP);
});

test('the log keeps the newest 200 lines and takes a line sent again on reconnect once', () => {
  const { document, dashboard } = page();
  dashboard.applyState(state(playing()), { 1: schedule });
  const line = (seq) => ({ position: 1, seq, at: 0, text: `12:00:00 line ${seq}` });
  for (let seq = 1; seq <= 250; seq++) {
    dashboard.addLog(line(seq));
  }
  for (let seq = 201; seq <= 252; seq++) {  // the stream's last 50 again, then two new ones
    dashboard.addLog(line(seq));
  }
  const items = all(document, 'section.position[data-position="1"] ol.log > li');
  assert.equal(items.length, 200);
  assert.equal(items[0].textContent, '12:00:00 line 53');
  assert.equal(items[199].textContent, '12:00:00 line 252');
  dashboard.alerts.add({ seq: 7, at: 0, position: 1, kind: 'test', title: 't', text: 'x' });
  dashboard.alerts.add({ seq: 7, at: 0, position: 1, kind: 'test', title: 't', text: 'x' });
  assert.equal(all(document, 'ol#alerts > li').length, 1);
});

test('a control button shows the server\'s error text', async () => {
  const error = 'control needs a token: set token in [web] of norrwisp.ini';
  const { document, dashboard, calls } = page({ ok: false, text: error });
  dashboard.applyState(state(playing()), { 1: schedule });
  const card = dashboard.cards.get(1);
  await card.act('autoplay-off', (position, action) => ({ ok: false, text: `${error} (${position} ${action})` }));
  const result = document.querySelector('section.position[data-position="1"] .action-result');
  assert.equal(result.textContent, `${error} (1 autoplay-off)`);
  assert.ok(result.classList.contains('error'));
  document.querySelector('section.position[data-position="2"] button[data-action="open"]').dispatchEvent(new document.defaultView.Event('click'));
  assert.deepEqual(calls, [[2, 'open']]);
});

test('controls post to their endpoints and read the answer', async () => {
  const sent = [];
  let toLogin = 0;
  const answers = {
    '/api/v1/positions/1/autoplay': [200, { ok: true, result: 'autoplay 1 off' }],
    '/api/v1/positions/3/reload': [404, { ok: false, error: 'no position 3' }],
    '/api/v1/notify-test': [403, { ok: false, error: 'control needs a token: set token in [web] of norrwisp.ini' }],
    '/api/v1/positions/2/open': [401, { ok: false, error: 'needs the token' }],
  };
  const fetchFn = async (path, init) => {
    sent.push([path, init.method, init.credentials, init.body]);
    const [status, body] = answers[path];
    return { status, ok: status === 200, json: async () => body };
  };
  const api = createApi({ fetchFn, toLogin: () => toLogin++ });
  assert.deepEqual(await api.control(1, 'autoplay-off'), { ok: true, text: '位置1已停止挂机' });
  assert.deepEqual(await api.control(3, 'reload'), { ok: false, text: '位置3没有打开' });
  assert.deepEqual(await api.notifyTest(), { ok: false, text: '没有设置令牌，不能远程操作' });
  assert.equal(toLogin, 0);
  await api.control(2, 'open');
  assert.equal(toLogin, 1);
  assert.deepEqual(sent[0], ['/api/v1/positions/1/autoplay', 'POST', 'same-origin', '{"on":false}']);
  assert.deepEqual(sent[1], ['/api/v1/positions/3/reload', 'POST', 'same-origin', undefined]);
});
