import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countdownText, dueNow } from '../src/countdown.js';

test('counts down to due, then up when overdue, as the schedule tab does', () => {
  const cases = [
    [7000, '0:07'], [6001, '0:07'], [1, '0:01'],
    [0, '到期'], [-999, '到期'], [-1000, '逾期 0:01'], [-12999, '逾期 0:12'],
    [725000, '12:05'], [3723000, '1:02:03'], [-3723999, '逾期 1:02:03'],
    [(3 * 86400 + 4 * 3600 + 5 * 60 + 6) * 1000, '3天 4:05:06'],
    [693628928, '8天 0:40:29'],
  ];
  for (const [ms, text] of cases) {
    assert.equal(countdownText(ms), text, `${ms} ms`);
  }
});

test('a countdown runs on from the moment its state arrived', () => {
  const arrived = 1_700_000_000_000;
  assert.equal(countdownText(dueNow(7000, arrived, arrived + 2500)), '0:05');
  assert.equal(countdownText(dueNow(7000, arrived, arrived + 7000)), '到期');
  assert.equal(countdownText(dueNow(7000, arrived, arrived + 8000)), '逾期 0:01');
});
