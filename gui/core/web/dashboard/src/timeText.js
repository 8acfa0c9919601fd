// Times of the server's records (ms since the epoch) in this browser's local time.

function two(n) {
  return String(n).padStart(2, '0');
}

// "20:55:20"
export function clockOf(ms) {
  const d = new Date(ms);
  return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

// "05-17 20:55"
export function dayClockOf(ms) {
  const d = new Date(ms);
  return `${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
}
