// The program's JSON API, same-origin with the session cookie. A 401 means the session is gone (or
// never was): the login page asks for the token again. What the page shows of an answer is Chinese
// (answerText.js).
import { errorText, resultText } from './answerText.js';

export const LOGIN_PATH = '/login';

export class Unauthorized extends Error {}

export function createApi({ fetchFn = (...args) => fetch(...args), toLogin = () => window.location.assign(LOGIN_PATH) } = {}) {
  // A failure's message is the page's words for it.
  async function getJson(path) {
    let response;
    try {
      response = await fetchFn(path, { credentials: 'same-origin', headers: { Accept: 'application/json' } });
    } catch {
      throw new Error(errorText('', 0));
    }
    if (response.status === 401) {
      toLogin();
      throw new Unauthorized(path);
    }
    if (!response.ok) {
      let answer = null;
      try {
        answer = await response.json();
      } catch {
        // Not JSON: the status says enough.
      }
      throw new Error(errorText(answer?.error, response.status));
    }
    return response.json();
  }

  // Answers {ok, text}: the control's result or its error, in the page's words.
  async function post(path, body) {
    const init = { method: 'POST', credentials: 'same-origin', headers: { Accept: 'application/json' } };
    if (body !== undefined) {
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    let response;
    try {
      response = await fetchFn(path, init);
    } catch {
      return { ok: false, text: errorText('', 0) };
    }
    let answer = null;
    try {
      answer = await response.json();
    } catch {
      // Not JSON (a proxy's page, say): the status says enough.
    }
    if (response.status === 401) {
      toLogin();
    }
    if (answer && answer.ok === true) {
      return { ok: true, text: resultText(answer.result) };
    }
    return { ok: false, text: errorText(answer?.error, response.status) };
  }

  const CONTROLS = {
    reload: ['reload'],
    open: ['open'],
    close: ['close'],
    'autoplay-on': ['autoplay', { on: true }],
    'autoplay-off': ['autoplay', { on: false }],
  };

  return {
    getJson,
    positions: () => getJson('/api/v1/positions'),
    alerts: () => getJson('/api/v1/alerts'),
    history: (position, hours) => getJson(`/api/v1/positions/${position}/history?hours=${hours}`),
    control(position, action) {
      const [verb, body] = CONTROLS[action];
      return post(`/api/v1/positions/${position}/${verb}`, body);
    },
    notifyTest: () => post('/api/v1/notify-test'),
  };
}
