// The history's chores counted per local day and family, success, failure and "already" (found done
// before: a restart asking for the day's sign-in again) apart, for the chores
// chart and table. Days are the browser's local calendar days, as the program's statistics count
// them on the user's own machine.

// The local day of a time as "YYYY-MM-DD".
export function dayKey(ms) {
  const d = new Date(ms);
  const month = String(d.getMonth() + 1).padStart(2, '0');
  const day = String(d.getDate()).padStart(2, '0');
  return `${d.getFullYear()}-${month}-${day}`;
}

// The local midnight that starts the day of a time.
function dayStart(ms) {
  const d = new Date(ms);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

// chores: [{at, family, success, result}] in any order (result "success", "failure" or "already";
// without it, success decides); from/to: the range asked for (ms), so that days without a chore still
// get a column.
// Returns {days: [{key, start}], families: [name], counts: Map(family -> [{success, failure, already}]
// per day), totals: [{success, failure, already}] per day}; families in order of first appearance.
export function choresPerDay(chores, from, to) {
  const starts = new Map();
  if (Number.isFinite(from) && Number.isFinite(to) && from <= to) {
    // Step by calendar day rather than 24 h, so that a daylight-saving change keeps one column per day.
    for (let start = dayStart(from); start <= to;) {
      starts.set(dayKey(start), start);
      const d = new Date(start);
      start = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime();
    }
  }
  for (const chore of chores) {
    const key = dayKey(chore.at);
    if (!starts.has(key)) {
      starts.set(key, dayStart(chore.at));
    }
  }
  const days = [...starts].map(([key, start]) => ({ key, start })).sort((a, b) => a.start - b.start);
  const index = new Map(days.map((day, i) => [day.key, i]));
  const empty = () => days.map(() => ({ success: 0, failure: 0, already: 0 }));
  const counts = new Map();
  const totals = empty();
  for (const chore of chores) {
    if (!counts.has(chore.family)) {
      counts.set(chore.family, empty());
    }
    const i = index.get(dayKey(chore.at));
    const outcome = chore.result === 'already' ? 'already' : chore.success ? 'success' : 'failure';
    counts.get(chore.family)[i][outcome] += 1;
    totals[i][outcome] += 1;
  }
  return { days, families: [...counts.keys()], counts, totals };
}
