#!/usr/bin/env node
// The dashboard at phone width in Debian's Chromium, headless: the page of mock-server.js (or of a
// running program, --url) at 360 CSS pixels must not scroll sideways (document.scrollingElement's
// scrollWidth within innerWidth), and every text it shows must be Chinese (no run of three Latin
// letters but the names that are no words: Norrwisp, the instance name, the game's "BOSS").
//
//   node browser/phone.mjs --dir BUILD/gui/core/dashboard [--width 360] [--screenshot OUT.png --height 1600]
//   node browser/phone.mjs --url http://127.0.0.1:10080/ [--screenshot OUT.png]
//
// Chromium is driven through its DevTools protocol on a pipe (devtools-pipe.mjs). Exit code 0 when the page fits, 1 when it does not or something failed, 77 when Chromium
// is missing (a skip for ctest), 1 then too under CI=true. Every wait is bounded.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { bounded as boundedBy, chromiumOnPath, startChromium } from './devtools-pipe.mjs';

const SKIP = 77;
const STEP_LIMIT_MS = 30000;
// Words the page may show in Latin letters: the program's name, the instance's, the game's boss.
const ALLOWED_LATIN = new Set(['Norrwisp', 'default', 'BOSS']);

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const width = Number(option('--width', '360'));
const height = Number(option('--height', '800'));
const screenshot = option('--screenshot', '');
const here = path.dirname(fileURLToPath(import.meta.url));

const bounded = (promise, what) => boundedBy(promise, what, STEP_LIMIT_MS);

// mock-server.js on a free port; resolves with its address.
function startMock(dir) {
  const child = spawn(process.execPath, [path.join(here, '..', 'mock-server.js'), '--dir', dir, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found) resolve(found[1]);
    });
    child.on('exit', (code) => reject(new Error(`mock-server ended (${code})`)));
  });
  return { child, url: bounded(url, 'mock-server') };
}

// Ends a child and waits, bounded, until it is gone.
function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const gone = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  return bounded(gone, 'stopping a child').catch(() => child.kill('SIGKILL'));
}

// In the page: what sticks out to the right, and the Latin words among the texts a reader sees.
// (A page wider than the screen widens a phone's layout viewport: elements are held against the
// screen's width, not innerWidth.)
const measure = (screenWidth) => `(() => {
  const innerWidth = window.innerWidth;
  const scrollWidth = document.scrollingElement.scrollWidth;
  const wide = [];
  for (const node of document.querySelectorAll('body *')) {
    const box = node.getBoundingClientRect();
    if (box.width > 0 && box.right > ${screenWidth} + 0.5 && wide.length < 10) {
      wide.push((node.id ? '#' + node.id : node.tagName.toLowerCase() + '.' + [...node.classList].join('.')) + ' ' + Math.round(box.right));
    }
  }
  // What the game and the program say (names, log lines, alerts, the instance) is data, not the page's.
  const data = '.glance-name, ol.log, #alerts li, #instance, table.chores-per-day tbody th';
  const texts = [document.title];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (parent && !parent.closest(data) && parent.tagName !== 'OPTION' && parent.getClientRects().length) texts.push(node.textContent);
  }
  // An option names its position, then the character: " · NAME".
  for (const field of document.querySelectorAll('option')) texts.push(field.textContent.split(' · ')[0]);
  for (const field of document.querySelectorAll('[placeholder], [title], [aria-label]')) {
    texts.push(field.getAttribute('placeholder') ?? '', field.getAttribute('title') ?? '', field.getAttribute('aria-label') ?? '');
  }
  for (const node of document.querySelectorAll('*')) {
    for (const pseudo of ['::before', '::after']) {
      const content = getComputedStyle(node, pseudo).content;
      if (content && content !== 'none' && content !== 'normal') texts.push(content);
    }
  }
  return JSON.stringify({ innerWidth, scrollWidth, wide, texts });
})()`;

// Ready when every card, the alerts and the history's charts are drawn.
const READY = `document.querySelectorAll('section.position').length === 5 &&
  document.querySelectorAll('#charts canvas').length >= 4 &&
  !/正在读取/.test(document.querySelector('.chart-status')?.textContent ?? '正在读取') &&
  !document.getElementById('connection').classList.contains('down')`;

// A control of the first open card and the test message: their answers are texts the page shows too.
const CLICK = `(() => {
  document.querySelector('section.position:not(.closed) button[data-action="reload"]').click();
  document.getElementById('notify-test').click();
})()`;
const ANSWERED = `[...document.querySelectorAll('section.position .action-result, #notify-result')]
  .filter((o) => o.textContent && o.textContent !== '…').length >= 2`;

async function waitFor(evaluate, expression, what) {
  const deadline = Date.now() + STEP_LIMIT_MS;
  while (!(await evaluate(expression))) {
    if (Date.now() > deadline) throw new Error(what);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

async function main() {
  const binary = chromiumOnPath();
  if (!binary) {
    const ci = process.env.CI === 'true';
    console.log(`${ci ? 'failed' : 'skipped'}: chromium is not installed (Debian: chromium)${ci ? ', and CI=true allows no skip' : ''}`);
    return ci ? 1 : SKIP;
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'norrwisp-phone-'));
  let mock = null;
  let browser = null;
  try {
    let url = option('--url', '');
    if (!url) {
      mock = startMock(path.resolve(option('--dir', 'build')));
      url = await mock.url;
    }
    browser = startChromium(binary, { profile, flags: [`--window-size=${width},${height}`], limitMs: STEP_LIMIT_MS });
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = (method, params) => browser.send(method, params, sessionId);
    await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
    await page('Page.enable');
    const loaded = browser.next('Page.loadEventFired', sessionId);
    await page('Page.navigate', { url });
    await loaded;
    const evaluate = async (expression) =>
      (await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })).result.value;
    await waitFor(evaluate, READY, 'the page did not finish drawing its cards and charts');
    // The charts size themselves after a resize pause of their own.
    await new Promise((resolve) => setTimeout(resolve, 500));
    if (screenshot) {
      const { data } = await page('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(screenshot, Buffer.from(data, 'base64'));
      console.log(`screenshot ${screenshot} (${width}x${height})`);
    }
    await evaluate(CLICK);
    await waitFor(evaluate, ANSWERED, 'the controls got no answer');
    const measured = JSON.parse(await evaluate(measure(width)));
    const latin = new Set();
    for (const text of measured.texts) {
      for (const word of text.match(/[A-Za-z]{3,}/g) ?? []) {
        if (!ALLOWED_LATIN.has(word)) latin.add(word);
      }
    }
    console.log(`at ${width} px: innerWidth ${measured.innerWidth}, scrollWidth ${measured.scrollWidth}`);
    let ok = measured.innerWidth === width && measured.scrollWidth <= measured.innerWidth;
    if (!ok) console.log(`wider than the screen: ${measured.wide.join(', ') || '(no element found)'}`);
    if (latin.size) {
      ok = false;
      console.log(`not Chinese: ${[...latin].join(', ')}`);
    }
    return ok ? 0 : 1;
  } catch (error) {
    console.log(`failed: ${error.message}${browser ? `\n${browser.errors()}` : ''}`);
    return 1;
  } finally {
    await Promise.all([browser && browser.close(), mock && stop(mock.child)]);
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (error) {
      console.log(`note: ${profile} left behind (${error.message})`);
    }
  }
}

main().then((code) => process.exit(code));
