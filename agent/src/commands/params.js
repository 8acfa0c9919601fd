// Command parameters: a member that is absent, zero or empty takes the default.

function isEmpty(v) {
  return v === undefined || v === null || v === 0 || v === "" || v === false || Number.isNaN(v);
}

function intParam(command, name, fallback) {
  const v = command[name];
  if (isEmpty(v)) return fallback;
  const n = typeof v === "number" ? v : typeof v === "boolean" ? 1 : parseInt(String(v), 10);
  return Number.isFinite(n) && n !== 0 ? Math.trunc(n) : fallback;
}

function textParam(command, name, fallback) {
  const v = command[name];
  if (isEmpty(v)) return fallback;
  return String(v);
}

module.exports = { intParam, textParam, isEmpty };
