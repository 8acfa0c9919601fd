// The packet codes of the local link: one number per request and reply kind. A request's "cmd" and the
// reply frame's code carry the same number. Codes are grouped by feature in blocks of 16.
#pragma once

namespace ZDEng {

enum PacketCode : int {
    CODE_READY = 4097,
    CODE_PLAYER_INFO = 4098,
    CODE_DEBUG_INFO_CONST = 4099,  // host to movie through the page call only, never over the link
    CODE_SIGNIN_REQ = 4113,
    CODE_SIGNIN_EXE = 4114,
    CODE_TAKE_AWARD_REQ = 4129,
    CODE_TAKE_AWARD_EXE = 4130,
    CODE_LEVY_EXE = 4131,
    CODE_LAUNCH_BATTLE_REQ = 4177,
    CODE_LAUNCH_BATTLE_EXE = 4178,
    CODE_SINGLE_BATTLE = 4225,
    CODE_SINGLE_BATTLE_SWEEP = 4226,
    CODE_MULTI_BATTLE_EXE = 4241,
    CODE_MULTI_BATTLE_REQ = 4242,
    CODE_FARM = 4257,
    CODE_FARM_STEP_FIRST = 4258,  // CODE_FARM_STEP: 4258 to 4263
    CODE_FARM_STEP_LAST = 4263,
    // The farm's steps by chore: the farm task sends each as its own code (the first is CODE_FARM).
    CODE_FARM_WEED_OWN = CODE_FARM,
    CODE_FARM_WEED_FRIENDS = 4258,
    CODE_FARM_HARVEST_TREE = 4259,
    CODE_FARM_CHARGE_FRIEND_TREES = 4260,
    CODE_FARM_CHARGE_TREE = 4261,
    CODE_FARM_HARVEST = 4262,
    CODE_FARM_STEAL_FRIENDS = CODE_FARM_STEP_LAST,
    CODE_MAZE_NOTICE = 4273,
    CODE_MAZE_WIPE_OUT = 4274,
    CODE_MAZE_WIPE_OUT_REQ = 4275,
    CODE_FIGHT_BOSS = 4417,
    CODE_GUILD_PLACE_EXE = 4433,
    CODE_GUILD_PLACE_STATE = 4434,
    CODE_GUILD_PLACE_EXIT = 4435,
    CODE_TRAINING_EXE = 4449,
    CODE_TRAINING_ABORT = 4450,
    CODE_MINING_EXE = 4465,
    CODE_TAKE_MISSION_AWARD_REQ = 4481,
    CODE_TAKE_MISSION_AWARD_EXE = 4482,
    CODE_MINING_REQ = 4483,
    CODE_ASTROLOGY_EXE = 4513,
    CODE_ASTROLOGY_ABORT = 4514,
    CODE_CONTRIBUTE_EXE = 4529,
    CODE_PRAY_EXE = 4530,
    CODE_PRAY_TIME_REQ = 4531,
    CODE_MINING_IN_FIELD = 4545,
    CODE_CLEAR_PACKAGE_EXE = 4561,
    CODE_CLEAR_PACKAGE_SETTING_EXE = 4562,
    CODE_FIGHT_CONTROL_SETTING = 4577,
};

// The farm codes: the first step (4257) and every later step (4258 to 4263).
inline bool isFarmCode(int code) { return code >= CODE_FARM && code <= CODE_FARM_STEP_LAST; }

}  // namespace ZDEng
