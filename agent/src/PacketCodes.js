// The packet codes of the local link, by name: a command's "cmd" and the code of the report that answers
// it carry the same number. ENGINE_CODES is the engine's table (engine/src/task/PacketCodes.h) with the
// engine's names, copied here because the movie is built on its own; tests/packetCodes.test.js reads
// the engine's header and fails on any code that differs from it, is missing here or is here alone.
// MOVIE_CODES are codes only the movie knows: commands the host's page calls may send it that the
// engine never does, and the movie's own diagnostic report.
const ENGINE_CODES = Object.freeze({
  CODE_READY: 4097,
  CODE_PLAYER_INFO: 4098,
  CODE_DEBUG_INFO_CONST: 4099, // host to movie through the page call only, never over the link
  CODE_SIGNIN_REQ: 4113,
  CODE_SIGNIN_EXE: 4114,
  CODE_TAKE_AWARD_REQ: 4129,
  CODE_TAKE_AWARD_EXE: 4130,
  CODE_LEVY_EXE: 4131,
  CODE_LAUNCH_BATTLE_REQ: 4177,
  CODE_LAUNCH_BATTLE_EXE: 4178,
  CODE_SINGLE_BATTLE: 4225,
  CODE_SINGLE_BATTLE_SWEEP: 4226,
  CODE_MULTI_BATTLE_EXE: 4241,
  CODE_MULTI_BATTLE_REQ: 4242,
  CODE_FARM: 4257,
  CODE_FARM_STEP_FIRST: 4258,
  CODE_FARM_STEP_LAST: 4263,
  CODE_FARM_WEED_OWN: 4257,
  CODE_FARM_WEED_FRIENDS: 4258,
  CODE_FARM_HARVEST_TREE: 4259,
  CODE_FARM_CHARGE_FRIEND_TREES: 4260,
  CODE_FARM_CHARGE_TREE: 4261,
  CODE_FARM_HARVEST: 4262,
  CODE_FARM_STEAL_FRIENDS: 4263,
  CODE_MAZE_NOTICE: 4273,
  CODE_MAZE_WIPE_OUT: 4274,
  CODE_MAZE_WIPE_OUT_REQ: 4275,
  CODE_FIGHT_BOSS: 4417,
  CODE_GUILD_PLACE_EXE: 4433,
  CODE_GUILD_PLACE_STATE: 4434,
  CODE_GUILD_PLACE_EXIT: 4435,
  CODE_TRAINING_EXE: 4449,
  CODE_TRAINING_ABORT: 4450,
  CODE_MINING_EXE: 4465,
  CODE_TAKE_MISSION_AWARD_REQ: 4481,
  CODE_TAKE_MISSION_AWARD_EXE: 4482,
  CODE_MINING_REQ: 4483,
  CODE_ASTROLOGY_EXE: 4513,
  CODE_ASTROLOGY_ABORT: 4514,
  CODE_CONTRIBUTE_EXE: 4529,
  CODE_PRAY_EXE: 4530,
  CODE_PRAY_TIME_REQ: 4531,
  CODE_MINING_IN_FIELD: 4545,
  CODE_CLEAR_PACKAGE_EXE: 4561,
  CODE_CLEAR_PACKAGE_SETTING_EXE: 4562,
  CODE_FIGHT_CONTROL_SETTING: 4577,
});

const MOVIE_CODES = Object.freeze({
  CODE_OPEN_SEMINARY: 4161,
  CODE_WORLD_CHAT_SAY: 4497,
  CODE_CHAT_MESSAGES: 4498,
  CODE_DIAGNOSTIC: 39321, // the movie's own line for the engine's debug output
});

module.exports = { ...ENGINE_CODES, ...MOVIE_CODES, ENGINE_CODES, MOVIE_CODES };
