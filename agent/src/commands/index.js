// Every command the movie serves, by code.
const { Activity } = require("./Activity");

const HANDLERS = Object.assign({},
  require("./daily").handlers,
  require("./arena").handlers,
  require("./campaigns").handlers,
  require("./farm").handlers,
  require("./guild").handlers,
  require("./backpack").handlers,
  require("../BattleSkills").handlers);

// Runs command `command` (already decoded); a code without a handler does nothing. A command whose code
// is still in progress from an earlier call replaces it.
function runCommand(ctx, command) {
  const code = command.cmd;
  const handler = Object.prototype.hasOwnProperty.call(HANDLERS, code) ? HANDLERS[code] : null;
  if (!handler) return false;
  const previous = ctx.running.get(code);
  if (previous) previous.stop();
  const act = new Activity(ctx, code);
  ctx.running.set(code, act);
  act._run(handler, ctx, command, act);
  if (!act.ended && !act._timeouts.size && !act._intervals.size && !act._unlisten.length) act.stop();
  return true;
}

module.exports = { runCommand, HANDLERS };
