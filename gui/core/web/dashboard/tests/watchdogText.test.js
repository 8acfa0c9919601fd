import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchdogText } from '../src/positionCard.js';

test('the watchdog line names its state, its reloads and the pause to come, none once it gave up', () => {
  const cases = [
    [{ state: 'linked', restarts: 2, nextPauseS: 0 }, '看门狗：已连上 · 已重新载入 2 次'],
    [{ state: 'backoff', restarts: 3, nextPauseS: 120 }, '看门狗：暂停后重新载入 · 已重新载入 3 次 · 下次暂停 120 秒'],
    [{ state: 'paused', restarts: 3, nextPauseS: 120 }, '看门狗：已放弃重新载入，等待命令 · 已重新载入 3 次'],
  ];
  for (const [watchdog, text] of cases) {
    assert.equal(watchdogText(watchdog), text, watchdog.state);
  }
});
