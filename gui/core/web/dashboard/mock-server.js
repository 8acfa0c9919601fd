#!/usr/bin/env node
// A stand-in for the program's web server, to look at the dashboard without the program: it serves the
// built page files and a made-up API and event stream of five positions (one playing, one linked, one
// waiting for its login, one unlinked with its watchdog pausing, one closed).
//
//   node mock-server.js --dir BUILD/gui/core/dashboard [--port 18089, 0 for a free one] [--token SECRET]
//
// Without --token every control answers 403 as the program does; with it the login page is needed
// first and the controls answer as the line commands would. CSP violations are printed.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { randomBytes } from 'node:crypto';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const DIR = path.resolve(option('--dir', 'build'));
const PORT = Number(option('--port', '18089'));
const TOKEN = option('--token', '');
// A new session each start, so that a restart sends an open page back to the login page.
const SESSION = randomBytes(16).toString('hex');
const CSP =
  "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; " +
  "form-action 'self'; base-uri 'none'; frame-ancestors 'none'; report-uri /csp-report";
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };

// --- the made-up program ---------------------------------------------------------------------------
const started = Date.now();
const LABELS = ['内政征收', '签到', '祈祷', '世界BOSS', '战场运镖', '查询背包', '查询任务'];
const LOG_TEXTS = ['内政征收 成功，获得金币 1200', '祈祷 完成', '签到 成功', '战场运镖 第1次', '查询背包', '世界BOSS 尚未开始'];

function makeTasks(seed) {
  return LABELS.map((label, i) => ({
    label,
    due: Date.now() + ((i * 47 + seed * 13) % 300) * 1000 - (i === 2 ? 15000 : 0),
    priority: 10 - i,
    code: 4131 + i * 7,
    quiet: label.startsWith('查询'),
  }));
}

const positions = [
  { position: 1, open: true, name: '北风·寒', level: 35, gold: 120000, hasPlayer: true, linked: true, ready: true, running: true, robot: 1, stateName: 'playing', watchdog: { state: 'linked', restarts: 0, nextPauseS: 0 } },
  { position: 2, open: true, name: '<img src=x onerror=alert(1)>', level: 12, gold: 3400, hasPlayer: true, linked: true, ready: true, running: false, robot: 2, stateName: 'linked', watchdog: { state: 'linked', restarts: 1, nextPauseS: 0 }, plan: '休息中，18:00 开始' },
  { position: 3, open: true, name: '', level: 0, gold: 0, hasPlayer: false, linked: false, ready: false, running: false, robot: 3, stateName: 'login', watchdog: { state: 'loading', restarts: 0, nextPauseS: 0 } },
  { position: 4, open: true, name: '南山客·远方来的一位名字很长很长的旅人', level: 61, gold: 9876543, hasPlayer: true, linked: false, ready: false, running: false, robot: null, stateName: 'unlinked', watchdog: { state: 'backoff', restarts: 3, nextPauseS: 120 } },
  { position: 5, open: false, name: '', level: 0, gold: 0, hasPlayer: false, linked: false, ready: false, running: false, robot: null, stateName: 'closed', watchdog: { state: 'off', restarts: 0, nextPauseS: 0 } },
];
const STATE_TEXT = { closed: '未打开', unlinked: '未连接', login: '等待登录', linked: '已连接', playing: '挂机中' };
const tasks = new Map(positions.map((p) => [p.position, makeTasks(p.position)]));
let logSeq = 0;
const logs = new Map(positions.map((p) => [p.position, []]));
let alertSeq = 0;
const alerts = [];

function stateNameOf(p) {
  if (!p.open) return 'closed';
  if (!p.robot) return 'unlinked';
  if (!p.ready) return 'login';
  return p.running ? 'playing' : 'linked';
}

function scheduleOf(p, now) {
  const list = p.robot ? tasks.get(p.position) : [];
  const ordered = [...list].sort((a, b) => a.due - b.due);
  const selected = p.running ? ordered.find((t) => !t.quiet && t.due <= now) : undefined;
  return {
    position: p.position, takenAt: now, robot: Boolean(p.robot), ready: p.ready, running: p.running,
    state: STATE_TEXT[stateNameOf(p)],
    await: selected ? { code: selected.code, seconds: 2 } : null,
    awaitText: selected ? `等待回复${selected.code}已2秒` : '',
    activityText: '上次请求 3 秒前 · 上次回复 1 秒前',
    tasks: ordered.map((t) => ({
      label: t.label, dueInMs: t.due - now, countdown: '', state: t === selected ? 'selected' : 'waiting',
      stateText: t === selected ? '执行中' : '等待', priority: t.priority, code: t.code, quiet: t.quiet,
    })),
  };
}

function positionOf(p, now) {
  const stateName = stateNameOf(p);
  const schedule = scheduleOf(p, now);
  const next = schedule.tasks.find((t) => t.state === 'selected') ?? schedule.tasks.find((t) => !t.quiet);
  return {
    position: p.position, open: p.open, name: p.name, level: p.level, gold: p.gold, hasPlayer: p.hasPlayer,
    linked: p.linked, robot: p.robot, ready: p.ready, running: p.running, state: STATE_TEXT[stateName], stateName,
    await: schedule.await, next: p.linked && next ? { label: next.label, dueInMs: next.dueInMs, state: next.state } : null,
    glance: '', watchdog: p.watchdog, lastChoreAt: now - 60000, logLines: logs.get(p.position).length, alerts: [],
  };
}

const positionsAnswer = (now) => ({ instance: 'default', version: '2.02', takenAt: now, positions: positions.map((p) => positionOf(p, now)) });

function addLog(position, text) {
  const line = { position, seq: ++logSeq, at: Date.now(), text };
  const list = logs.get(position);
  list.push(line);
  if (list.length > 2000) list.shift();
  broadcast('log', line);
}

function addAlert(position, kind, title, text) {
  const alert = { seq: ++alertSeq, at: Date.now(), position, kind, title, text };
  alerts.push(alert);
  if (alerts.length > 100) alerts.shift();
  broadcast('alert', alert);
}

function history(position, hours) {
  const to = Date.now();
  const from = to - hours * 3600 * 1000;
  const p = positions[position - 1];
  const figures = [];
  const chores = [];
  if (p.hasPlayer) {
    let level = p.level - Math.ceil(hours / 48);
    let exp = 0;
    for (let at = from; at <= to; at += 10 * 60 * 1000) {
      const step = (at - from) / (to - from);
      exp += 900 + Math.round(400 * Math.sin(at / 3.6e6));
      const maxExp = 20000 + level * 500;
      if (exp >= maxExp) { exp -= maxExp; level += 1; }
      figures.push({ at, name: p.name, level, gold: Math.round(p.gold * (0.6 + 0.4 * step) + 3000 * Math.sin(at / 5e6)), exp, maxExp, stamina: 100, hp: 1000, maxHp: 1000, point: 0 });
    }
    const families = ['签到', '内政征收', '祈祷', '世界BOSS', '战场运镖'];
    for (let at = from, i = 0; at <= to; at += 17 * 60 * 1000, i++) {
      chores.push({ at, family: families[i % families.length], success: i % 7 !== 3 });
    }
  }
  return { position, from, to, figures, chores, log: logs.get(position).map(({ at, text }) => ({ at, text })) };
}

// --- the stream --------------------------------------------------------------------------------------
const streams = new Set();

function send(res, event, data) {
  res.write(`event: ${event}\ndata: ${JSON.stringify(data)}\n\n`);
}

function broadcast(event, data) {
  for (const res of streams) send(res, event, data);
}

function stateEvent() {
  const now = Date.now();
  const schedules = {};
  for (const p of positions) if (p.open) schedules[p.position] = scheduleOf(p, now);
  return { positions: positionsAnswer(now), schedules };
}

setInterval(() => {
  const now = Date.now();
  for (const list of tasks.values()) {
    for (const t of list) if (t.due < now - 20000) t.due = now + 30000 + Math.round(Math.random() * 600000);
  }
  const playing = positions.find((p) => p.running);
  if (playing) playing.gold += 7;
  broadcast('state', stateEvent());
}, 1000);

setInterval(() => {
  const open = positions.filter((p) => p.open && p.robot);
  const p = open[Math.floor(Math.random() * open.length)];
  if (p) addLog(p.position, `${new Date().toTimeString().slice(0, 8)} 位置${p.position}: ${LOG_TEXTS[logSeq % LOG_TEXTS.length]}`);
}, 1500);

setInterval(() => addAlert(4, 'stopped_playing', '已停止挂机', '位置4 已停止挂机（连接已断开）'), 45000);

for (let i = 0; i < 30; i++) {
  addLog(1, `位置1: ${LOG_TEXTS[i % LOG_TEXTS.length]}`);
  addLog(2, `位置2: <script>alert("x")</script> 文本 ${i}`);
}
addAlert(3, 'login_failed', '登录失败', '位置3 登录失败（密码错误）');
addAlert(1, 'dailies_done', '今日日常已全部完成', '位置1 今日日常已全部完成（签到、世界BOSS、战场运镖）');
addAlert(4, 'watchdog_backoff', '看门狗暂停', '位置4 看门狗：登录连续3次失败（…），120秒后重新载入游戏页面');

// --- HTTP --------------------------------------------------------------------------------------------
function authorised(req) {
  if (!TOKEN) return true;
  const cookies = Object.fromEntries((req.headers.cookie ?? '').split(/;\s*/).filter(Boolean).map((c) => c.split('=')));
  return cookies.norrwisp_session === SESSION || req.headers.authorization === `Bearer ${TOKEN}`;
}

function json(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(JSON.stringify(body));
}

function file(res, name) {
  const full = path.join(DIR, path.basename(name));
  fs.readFile(full, (error, data) => {
    if (error) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] ?? 'application/octet-stream', 'Content-Security-Policy': CSP, 'X-Content-Type-Options': 'nosniff' });
    res.end(data);
  });
}

function body(req) {
  return new Promise((resolve) => {
    let text = '';
    req.on('data', (chunk) => { text += chunk; });
    req.on('end', () => resolve(text));
  });
}

function control(res, p, verb, payload) {
  if (!TOKEN) return json(res, 403, { ok: false, error: 'control needs a token: set token in [web] of norrwisp.ini' });
  if (!p) return json(res, 404, { ok: false, error: 'no position' });
  if (verb === 'open') {
    if (p.open) return json(res, 409, { ok: false, error: `position ${p.position} is open` });
    Object.assign(p, { open: true, robot: p.position, ready: true, linked: true, hasPlayer: true, name: `新角色${p.position}`, level: 1, gold: 100 });
    return json(res, 200, { ok: true, result: `opened ${p.position}` });
  }
  if (!p.open) return json(res, 409, { ok: false, error: `position ${p.position} is closed` });
  if (verb === 'close') {
    Object.assign(p, { open: false, robot: null, ready: false, linked: false, running: false });
    return json(res, 200, { ok: true, result: `closed ${p.position}` });
  }
  if (verb === 'reload') return json(res, 200, { ok: true, result: `reloaded ${p.position}` });
  const on = Boolean(JSON.parse(payload || '{}').on);
  p.running = on && p.linked;
  return json(res, 200, { ok: true, result: `autoplay ${p.position} ${on ? 'on' : 'off'}` });
}

const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, `http://${req.headers.host}`);
  const route = url.pathname;
  if (route === '/csp-report') {
    console.log('CSP violation:', await body(req));
    return json(res, 204, {});
  }
  if (route === '/login') {
    if (req.method === 'POST') {
      const token = new URLSearchParams(await body(req)).get('token');
      if (token !== TOKEN) return json(res, 401, { ok: false, error: 'wrong token' });
      res.writeHead(303, { Location: '/', 'Set-Cookie': `norrwisp_session=${SESSION}; HttpOnly; SameSite=Strict; Path=/` });
      return res.end();
    }
    return file(res, 'login.html');
  }
  if (route.startsWith('/static/')) return file(res, route.slice('/static/'.length));
  if (!authorised(req)) {
    if (route === '/') {
      res.writeHead(303, { Location: '/login' });
      return res.end();
    }
    return json(res, 401, { ok: false, error: 'needs the token' });
  }
  if (route === '/') return file(res, 'index.html');
  if (route === '/api/v1/positions') return json(res, 200, positionsAnswer(Date.now()));
  if (route === '/api/v1/alerts') return json(res, 200, { alerts });
  if (route === '/api/v1/notify-test' && req.method === 'POST') {
    if (!TOKEN) return json(res, 403, { ok: false, error: 'control needs a token: set token in [web] of norrwisp.ini' });
    addAlert(0, 'test', '测试通知', '这是一条测试通知');
    return json(res, 200, { ok: true, result: 'notified' });
  }
  if (route === '/api/v1/events') {
    res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-store' });
    send(res, 'state', stateEvent());
    for (const list of logs.values()) for (const line of list.slice(-50)) send(res, 'log', line);
    streams.add(res);
    req.on('close', () => streams.delete(res));
    return undefined;
  }
  const match = route.match(/^\/api\/v1\/positions\/(\d+)\/(schedule|history|reload|open|close|autoplay)$/);
  if (match) {
    const p = positions[Number(match[1]) - 1];
    if (match[2] === 'schedule') return p ? json(res, 200, scheduleOf(p, Date.now())) : json(res, 404, { ok: false, error: 'no position' });
    if (match[2] === 'history') return p ? json(res, 200, history(p.position, Math.min(744, Number(url.searchParams.get('hours') ?? 24)))) : json(res, 404, { ok: false, error: 'no position' });
    if (req.method !== 'POST') return json(res, 405, { ok: false, error: 'POST only' });
    return control(res, p, match[2], await body(req));
  }
  return json(res, 404, { ok: false, error: 'not found' });
});
// Port 0 takes a free one; the line says which.
server.listen(PORT, '127.0.0.1', () =>
  console.log(`mock dashboard on http://127.0.0.1:${server.address().port}/ (files from ${DIR}, started ${new Date(started).toISOString()})`));
