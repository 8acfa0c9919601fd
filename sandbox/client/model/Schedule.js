// The game's hours, on the game's local time (GameClock.localTime). They are those the robots keep: a
// robot fights the world boss from 21:28 to 21:32 and hauls battlefield ore in minutes 0 to 20 of the
// hours 13 to 23, so the boss runs from 21:28 until 21:35 (time for an attack begun at 21:32 to end; then
// everyone on its map goes back to the castle) and the battlefield is open in minutes 0 to 29 of those
// hours (late enough for a haul begun at minute 20 to get in). Everything else (arenas, the guild realm,
// farm, temple, mine) is open all day; the robots' own hours lie inside that.
const WORLD_BOSS_FROM = 21 * 60 + 28;  // minute of the day, inclusive
const WORLD_BOSS_UNTIL = 21 * 60 + 35;  // exclusive
const BATTLEFIELD_FIRST_HOUR = 13;
const BATTLEFIELD_LAST_HOUR = 23;
const BATTLEFIELD_LAST_MINUTE = 29;

function worldBossRunning(t) {
  const minute = t.hour * 60 + t.minute;
  return minute >= WORLD_BOSS_FROM && minute < WORLD_BOSS_UNTIL;
}

// Milliseconds from `t` to the end of the world boss (0 when it is not running).
function msUntilWorldBossEnds(t) {
  if (!worldBossRunning(t)) return 0;
  return ((WORLD_BOSS_UNTIL - t.hour * 60 - t.minute) * 60 - t.second) * 1000;
}

function battlefieldOpen(t) {
  return t.hour >= BATTLEFIELD_FIRST_HOUR && t.hour <= BATTLEFIELD_LAST_HOUR && t.minute <= BATTLEFIELD_LAST_MINUTE;
}

module.exports = { worldBossRunning, msUntilWorldBossEnds, battlefieldOpen };
