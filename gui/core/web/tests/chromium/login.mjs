// Drives Debian's Chromium, headless, through the dashboard's login as a person would: the form with a
// wrong token ("令牌错误" on the page), the form with the right one from a page whose referrer policy
// makes Chromium send "Origin: null" (the dashboard with its five cards),
// a control from the dashboard's own page, a control from a page of another origin (a loopback port
// of this script's own, refused), and the logout. The DevTools protocol runs over the pipe Chromium
// opens (devtools-pipe.mjs), so nothing but the two servers listens.
//
//   node login.mjs BASE_URL TOKEN CHROMIUM
//
// Prints one line per step and the Origin headers Chromium sent; exits 0 when every step held, 1 when
// one did not, 2 when Chromium could not be driven. Every wait is bounded.
import { createServer } from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { startChromium } from '../../dashboard/browser/devtools-pipe.mjs';

const [base, token, chromiumPath = '/usr/bin/chromium'] = process.argv.slice(2);
const STEP_MS = 15000;
const profile = mkdtempSync(join(tmpdir(), 'norrwisp-chromium-'));
const browser = startChromium(chromiumPath, { profile, limitMs: STEP_MS });
const { send, waitFor } = browser;

// A page of another origin: a form that posts a control to the server as soon as it loads.
const other = createServer((req, res) => {
  if (req.url === '/put') {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end('<!doctype html><title>put</title>');
    return;
  }
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  res.end(`<!doctype html><form id="f" method="post" action="${base}/api/v1/positions/1/reload">` +
          `<input name="x" value="1"></form><script>document.getElementById('f').submit();</script>`);
});
await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
const otherBase = `http://127.0.0.1:${other.address().port}`;

const origins = [];  // [path, Origin] of every POST Chromium sent
let failures = 0;
function check(ok, step, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${step}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures += 1;
}

let exitCode = 0;
try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  await page('Page.enable');
  await page('Runtime.enable');
  await page('Network.enable');
  // The headers as they went out (requestWillBeSentExtraInfo has the ones the network stack added).
  // Chromium sends a request's two events in either order: whichever comes second records it, once
  // per request (a redirect's next request keeps the id).
  const posts = new Map();
  const extraHeaders = new Map();
  const recorded = new Set();
  const record = (requestId) => {
    if (recorded.has(requestId) || !posts.has(requestId) || !extraHeaders.has(requestId)) return;
    const headers = Object.fromEntries(Object.entries(extraHeaders.get(requestId)).map(([k, v]) => [k.toLowerCase(), v]));
    origins.push([posts.get(requestId), headers.origin ?? '(none)']);
    recorded.add(requestId);
  };
  browser.on((m) => {
    if (m.sessionId !== sessionId) return;
    const requestId = m.params?.requestId;
    if (m.method === 'Network.requestWillBeSent' && !posts.has(requestId)
        && ['POST', 'PUT', 'OPTIONS'].includes(m.params.request.method)) {
      posts.set(requestId, `${m.params.request.method} ${new URL(m.params.request.url).pathname}`);
      record(requestId);
    }
    if (m.method === 'Network.requestWillBeSentExtraInfo' && !extraHeaders.has(requestId)) {
      extraHeaders.set(requestId, m.params.headers);
      record(requestId);
    }
  });
  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
    return result.value;
  };
  const loaded = () => waitFor((m) => m.sessionId === sessionId && m.method === 'Page.loadEventFired', 'page load');
  const navigate = async (url) => {
    const load = loaded();
    await page('Page.navigate', { url });
    await load;
  };
  const submitLogin = async (value) => {
    const load = loaded();
    await evaluate(`document.getElementById('token').value = ${JSON.stringify(value)};
                    document.querySelector('form.login-form').requestSubmit(); true`);
    await load;
  };
  const poll = async (expression, limitMs = STEP_MS) => {
    const deadline = Date.now() + limitMs;
    while (Date.now() < deadline) {
      if (await evaluate(expression)) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  };

  await navigate(`${base}/`);
  check(await evaluate('location.pathname') === '/login', 'the dashboard without a session goes to the login page');

  await submitLogin('not-the-token-at-all');
  check(await evaluate('location.pathname + location.search') === '/login?failed=1' &&
        await evaluate(`document.getElementById('login-message').textContent`) === '令牌错误',
        'a wrong token shows 令牌错误 on the page',
        await evaluate('document.body.innerText.slice(0, 200)'));

  // As the page was once served (Referrer-Policy: no-referrer), Chromium sends "Origin: null": the
  // page's form token is what lets it in.
  await evaluate(`document.head.insertAdjacentHTML('afterbegin', '<meta name="referrer" content="no-referrer">'); true`);
  await submitLogin(token);
  check(await evaluate('location.pathname') === '/', 'the right token from a page under no-referrer opens the dashboard',
        await evaluate('location.href'));
  check(await poll(`document.querySelectorAll('section.position').length === 5`), 'the dashboard shows its five cards');
  const own = await evaluate(`fetch('/api/v1/positions/2/reload', {method: 'POST'}).then(r => r.status)`);
  check(own === 200, 'a control from the dashboard itself is done', `HTTP ${own}`);
  const put = await evaluate(`fetch('/api/v1/positions/2/settings', {method: 'PUT',
      headers: {'Content-Type': 'application/json'}, body: '{"基本背包":{"符文等级":3}}'}).then(r => r.status)`);
  check(put === 200, 'a settings PUT from the dashboard itself is taken', `HTTP ${put}`);

  // A page of another origin may try a PUT with the user's browser: Chromium asks first (a preflight
  // the server does not answer with CORS), so the PUT never goes out.
  await navigate(`${otherBase}/put`);
  const crossPut = await evaluate(`fetch(${JSON.stringify(base)} + '/api/v1/positions/1/settings', {method: 'PUT',
      credentials: 'include', headers: {'Content-Type': 'application/json'}, body: '{}'})
      .then(r => 'status ' + r.status, () => 'blocked')`);
  check(crossPut === 'blocked', 'a page of another origin cannot PUT the settings', crossPut);

  await navigate(`${otherBase}/`);
  await poll(`location.href.startsWith(${JSON.stringify(base)})`);
  const refused = await evaluate('document.body.innerText');
  check(refused.includes('cross-origin request refused'), 'a page of another origin cannot post a control',
        refused.slice(0, 200));

  await navigate(`${base}/`);
  check(await poll(`document.querySelectorAll('section.position').length === 5`), 'the session still opens the dashboard');
  const out = loaded();
  await evaluate(`document.querySelector('form[action="/logout"] button').click(); true`);
  await out;
  check(await evaluate('location.pathname') === '/login', 'the logout goes to the login page');
  const after = await evaluate(`fetch('/api/v1/positions').then(r => r.status)`);
  check(after === 401, 'after the logout the API wants the token again', `HTTP ${after}`);
  await navigate(`${base}/`);
  check(await evaluate('location.pathname') === '/login', 'after the logout the dashboard goes to the login page');
  for (const [request, origin] of origins) console.log(`origin sent: ${request}: ${origin}`);
  exitCode = failures === 0 ? 0 : 1;
} catch (error) {
  console.log(`error: ${error.message}`);
  console.log(browser.errors());
  exitCode = 2;
} finally {
  other.close();
  await browser.close();
  try {
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch (error) {
    console.log(`note: the profile ${profile} was not removed: ${error.message}`);
  }
}
process.exit(exitCode);
