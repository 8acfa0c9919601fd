// A due time as the program's schedule shows it: "0:07", "12:05", "1:02:03", "3天 4:05:06"; "到期"
// within the second it is due; "逾期 0:12" after that. Seconds are rounded up before the due time and
// down after it, so the countdown reaches "到期" exactly when the task is due.

const MS_PER_SECOND = 1000;

function two(n) {
  return String(n).padStart(2, '0');
}

// Whole seconds as "m:ss", "h:mm:ss" or "N天 h:mm:ss".
export function clockText(seconds) {
  const days = Math.floor(seconds / 86400);
  const hours = Math.floor(seconds / 3600) % 24;
  const minutes = Math.floor(seconds / 60) % 60;
  const secs = two(seconds % 60);
  if (days === 0 && hours === 0) {
    return `${minutes}:${secs}`;
  }
  const time = `${hours}:${two(minutes)}:${secs}`;
  return days === 0 ? time : `${days}天 ${time}`;
}

export function countdownText(dueInMs) {
  if (dueInMs > 0) {
    return clockText(Math.ceil(dueInMs / MS_PER_SECOND));
  }
  if (dueInMs > -MS_PER_SECOND) {
    return '到期';
  }
  return `逾期 ${clockText(Math.floor(-dueInMs / MS_PER_SECOND))}`;
}

// The server's times are its own clock's; this browser's clock may be off by minutes. A countdown is
// therefore carried from the moment its state arrived here: dueInMs was true at takenAt, which is
// (within the stream's latency) when the state arrived.
export function dueNow(dueInMs, arrivedAt, now) {
  return dueInMs - (now - arrivedAt);
}
