import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openLiveStream, RETRY_MS } from '../src/liveStream.js';

// Stands in for the browser's EventSource: records the streams opened and lets the test fire events.
class FakeSource {
  static CLOSED = 2;
  static opened = [];
  constructor(url) {
    this.url = url;
    this.readyState = 0;
    this.listeners = {};
    FakeSource.opened.push(this);
  }
  addEventListener(type, listener) {
    this.listeners[type] = listener;
  }
  fire(type, data) {
    this.listeners[type]({ data: JSON.stringify(data) });
  }
  close() {
    this.readyState = FakeSource.CLOSED;
  }
}

function open(status) {
  FakeSource.opened = [];
  const seen = [];
  const handlers = {
    state: (d) => seen.push(['state', d.n]),
    log: (d) => seen.push(['log', d.seq]),
    alert: (d) => seen.push(['alert', d.seq]),
    connected: (c) => seen.push(['connected', c]),
  };
  const checks = [];
  const stream = openLiveStream('/api/v1/events', handlers, async () => (checks.push(status), status), FakeSource);
  return { seen, checks, stream };
}

test('events reach their handlers, and a dropped connection is left to the browser', () => {
  const { seen, checks } = open(200);
  const source = FakeSource.opened[0];
  source.fire('state', { n: 1 });
  source.fire('log', { seq: 5 });
  source.fire('alert', { seq: 2 });
  source.readyState = 0;  // CONNECTING: the browser retries by itself
  source.listeners.error();
  assert.deepEqual(seen, [['connected', true], ['state', 1], ['log', 5], ['alert', 2], ['connected', false]]);
  assert.equal(FakeSource.opened.length, 1);
  assert.deepEqual(checks, []);
});

test('a stream the browser gave up is checked at once and starts again after a pause, unless the session is gone', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  for (const [status, streams] of [[503, 2], [0, 2], [401, 1]]) {
    const { checks } = open(status);
    const source = FakeSource.opened[0];
    source.readyState = FakeSource.CLOSED;
    source.listeners.error();
    await new Promise(setImmediate);
    assert.deepEqual(checks, [status]);
    t.mock.timers.tick(RETRY_MS - 1);
    assert.equal(FakeSource.opened.length, 1, `before the pause after ${status}`);
    t.mock.timers.tick(1);
    assert.equal(FakeSource.opened.length, streams, `after ${status}`);
  }
});

test('a paused stream is shut and opens anew, once, on resume', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const { stream } = open(503);
  stream.pause();
  assert.equal(FakeSource.opened[0].readyState, FakeSource.CLOSED);
  stream.resume();
  stream.resume();
  assert.equal(FakeSource.opened.length, 2);
  // Paused while its check runs: the check's answer starts nothing, the resume does.
  const second = FakeSource.opened[1];
  second.readyState = FakeSource.CLOSED;
  second.listeners.error();
  stream.pause();
  stream.resume();
  await new Promise(setImmediate);
  t.mock.timers.tick(RETRY_MS);
  assert.equal(FakeSource.opened.length, 3);
});
