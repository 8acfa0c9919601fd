// Days are local days; the test fixes the zone (UTC+8, no daylight saving) before any date is made.
process.env.TZ = 'Asia/Shanghai';

const { test } = await import('node:test');
const assert = (await import('node:assert/strict')).default;
const { choresPerDay } = await import('../src/choresPerDay.js');

const at = (text) => Date.parse(text);

test('chores count per local day and family, success and failure apart', () => {
  const chores = [
    { at: at('2026-05-17T15:59:59Z'), family: '签到', success: true },   // 23:59:59 local, the 17th
    { at: at('2026-05-17T16:00:00Z'), family: '签到', success: false },  // local midnight: the 18th
    { at: at('2026-05-18T03:00:00Z'), family: '祈祷', success: true },
    { at: at('2026-05-18T04:00:00Z'), family: '签到', success: true },
    { at: at('2026-05-18T05:00:00Z'), family: '祈祷', success: true },
  ];
  // From the 16th local noon to the 19th local morning: the 16th and 19th have no chore but a column.
  const perDay = choresPerDay(chores, at('2026-05-16T04:00:00Z'), at('2026-05-19T01:00:00Z'));
  assert.deepEqual(perDay.days.map((d) => d.key), ['2026-05-16', '2026-05-17', '2026-05-18', '2026-05-19']);
  assert.equal(perDay.days[1].start, at('2026-05-16T16:00:00Z'));
  assert.deepEqual(perDay.families, ['签到', '祈祷']);
  const none = { success: 0, failure: 0, already: 0 };
  assert.deepEqual(perDay.counts.get('签到'), [none, { success: 1, failure: 0, already: 0 }, { success: 1, failure: 1, already: 0 }, none]);
  assert.deepEqual(perDay.counts.get('祈祷'), [none, none, { success: 2, failure: 0, already: 0 }, none]);
  assert.deepEqual(perDay.totals, [none, { success: 1, failure: 0, already: 0 }, { success: 3, failure: 1, already: 0 }, none]);
});

test('a chore found done already is counted apart, not as a second success', () => {
  const chores = [
    { at: at('2026-05-18T01:00:00Z'), family: '签到', success: true, result: 'success' },
    { at: at('2026-05-18T03:00:00Z'), family: '签到', success: false, result: 'already' },
    { at: at('2026-05-18T05:00:00Z'), family: '签到', success: false, result: 'already' },
  ];
  const perDay = choresPerDay(chores, at('2026-05-18T00:00:00Z'), at('2026-05-18T06:00:00Z'));
  assert.deepEqual(perDay.counts.get('签到'), [{ success: 1, failure: 0, already: 2 }]);
  assert.deepEqual(perDay.totals, [{ success: 1, failure: 0, already: 2 }]);
});

test('a chore outside the range asked for still gets its day, in order', () => {
  const perDay = choresPerDay(
    [
      { at: at('2026-05-20T02:00:00Z'), family: '签到', success: true },
      { at: at('2026-05-10T02:00:00Z'), family: '签到', success: false },
    ],
    at('2026-05-15T02:00:00Z'),
    at('2026-05-15T03:00:00Z'),
  );
  assert.deepEqual(perDay.days.map((d) => d.key), ['2026-05-10', '2026-05-15', '2026-05-20']);
  assert.deepEqual(perDay.totals, [{ success: 0, failure: 1, already: 0 }, { success: 0, failure: 0, already: 0 }, { success: 1, failure: 0, already: 0 }]);
});
