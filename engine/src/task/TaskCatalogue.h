// The catalogue of task classes: for each class its send code, awaited reply code, quiet flag, priority,
// period and label, and the farm's step labels. A task class names its entry once (kEntry) and passes
// it to the BasicTask/PeriodicTask constructor; the settings build and the reply handlers label the
// tasks they create from it. These numbers and texts live here only. Labels are UTF-8 here; tasks hold
// them as GBK (see taskLabel).
// Constant data; safe on any thread.
#pragma once

#include "task/PacketCodes.h"

namespace ZDEng {

struct TaskEntry {
    int sendCode;
    int replyCode;  // 0 = fire-and-forget
    bool quiet;
    double priority;
    int period;         // ms; meaningful for periodic tasks only (one-shot entries carry 0)
    const char* label;  // UTF-8
};

// One step of the farm task's series: its request code and the label the task takes while it runs.
struct FarmStep {
    int code;
    const char* label;  // UTF-8
};

// The GBK bytes of an entry's label, valid for the whole run.
const char* taskLabel(const TaskEntry& entry);

namespace catalogue {

inline constexpr int kDefaultPeriod = 30000;

// Player information.
inline constexpr TaskEntry PlayerInfo{CODE_PLAYER_INFO, 0, true, 9.4, 30000, "更新玩家信息"};
// Daily chores.
inline constexpr TaskEntry SigninReq{CODE_SIGNIN_REQ, 0, true, 9.2, 30000, "签到任务询问"};
inline constexpr TaskEntry SigninExe{CODE_SIGNIN_EXE, 0, true, 9.2, 0, "执行签到任务"};
inline constexpr TaskEntry TakeAwardReq{CODE_TAKE_AWARD_REQ, 0, true, 9.5, 2100000, "奖励获取询问"};
inline constexpr TaskEntry TakeAwardExe{CODE_TAKE_AWARD_EXE, 0, true, 9.5, 0, "执行奖励领取"};
inline constexpr TaskEntry LevyExe{CODE_LEVY_EXE, CODE_LEVY_EXE, false, 9.1, 3000000, "内政征收"};
inline constexpr TaskEntry PrayTimeReq{CODE_PRAY_TIME_REQ, 0, true, 4.1, 30000, "祈祷次数查询"};
inline constexpr TaskEntry PrayExe{CODE_PRAY_EXE, CODE_PRAY_EXE, false, 4.1, 30000, "祈祷"};
inline constexpr TaskEntry ContributeExe{CODE_CONTRIBUTE_EXE, CODE_CONTRIBUTE_EXE, false, 4.2, 30000, "贡献"};
inline constexpr TaskEntry AstrologyExe{CODE_ASTROLOGY_EXE, CODE_ASTROLOGY_EXE, false, 4.3, 120000, "占星"};
inline constexpr TaskEntry AstrologyAbort{CODE_ASTROLOGY_ABORT, CODE_ASTROLOGY_ABORT, false, 4.3, 0, "终止占星"};
// Backpack clean-up (the setting task's period changes at run time: 30000, then 60000 or 3600000).
inline constexpr TaskEntry ClearPackageSettingExe{CODE_CLEAR_PACKAGE_SETTING_EXE, 0, true, 9.0, 30000, "清理背包设置"};
inline constexpr TaskEntry ClearPackageExe{CODE_CLEAR_PACKAGE_EXE, 0, true, 9.0, 3600000, "清理背包"};
// Battles and arenas.
inline constexpr TaskEntry FightControlSetting{CODE_FIGHT_CONTROL_SETTING, CODE_FIGHT_CONTROL_SETTING, false, 10.0, 0, "设置战斗控制"};
inline constexpr TaskEntry FightBoss{CODE_FIGHT_BOSS, CODE_FIGHT_BOSS, false, 8.2, 20000, "打世界boss"};
inline constexpr TaskEntry MultiBattleReq{CODE_MULTI_BATTLE_REQ, 0, true, 7.5, 60000, "多人竞技查询"};
inline constexpr TaskEntry MultiBattleExe{CODE_MULTI_BATTLE_EXE, CODE_MULTI_BATTLE_EXE, false, 7.5, 0, "发起多人战斗"};
inline constexpr TaskEntry LaunchBattleReq{CODE_LAUNCH_BATTLE_REQ, 0, true, 6.0, 40000, "单人竞技查询"};
inline constexpr TaskEntry LaunchBattleExe{CODE_LAUNCH_BATTLE_EXE, CODE_LAUNCH_BATTLE_EXE, false, 6.0, 0, "发起单人战斗"};
inline constexpr TaskEntry MiningInField{CODE_MINING_IN_FIELD, CODE_MINING_IN_FIELD, false, 7.4, 30000, "战场拉矿"};
// Maze, guild realm, temple training and single dungeons.
inline constexpr TaskEntry MazeWipeOutReq{CODE_MAZE_WIPE_OUT_REQ, CODE_MAZE_WIPE_OUT_REQ, false, 6.1, 40000, "查询地下迷宫"};
inline constexpr TaskEntry MazeWipeOut{CODE_MAZE_WIPE_OUT, CODE_MAZE_WIPE_OUT, false, 6.1, 0, "地下迷宫-扫荡"};
inline constexpr TaskEntry GuildPlaceExe{CODE_GUILD_PLACE_EXE, CODE_GUILD_PLACE_EXE, false, 8.1, 3480000, "公会秘境"};
inline constexpr TaskEntry GuildPlaceExit{CODE_GUILD_PLACE_EXIT, CODE_GUILD_PLACE_EXIT, false, 8.1, 0, "退出公会秘境"};
inline constexpr TaskEntry TrainingExe{CODE_TRAINING_EXE, CODE_TRAINING_EXE, false, 3.0, 120000, "修行神殿"};
inline constexpr TaskEntry TrainingAbort{CODE_TRAINING_ABORT, CODE_TRAINING_ABORT, false, 3.0, 0, "终止修行神殿"};
// Created with 4225; the task switches to 4226 (sweep) and back while queued.
inline constexpr TaskEntry SingleBattle{CODE_SINGLE_BATTLE, CODE_SINGLE_BATTLE, false, 6.2, 30000, "单人副本"};
// Created with 4257; the current step's code (4257 to 4263) and label replace these while queued.
// Its period is 1800000 between rounds and 5000 between steps.
inline constexpr TaskEntry Farm{CODE_FARM, CODE_FARM, false, 7.2, 1800000, "农场系列任务"};
// The label the farm task takes while a step runs, by step code (CODE_FARM to CODE_FARM_STEP_LAST).
inline constexpr FarmStep FarmSteps[] = {
    {CODE_FARM_WEED_OWN, "农场任务：自己除草"},
    {CODE_FARM_WEED_FRIENDS, "农场任务：好友除草"},
    {CODE_FARM_HARVEST_TREE, "农场任务：收获神树"},
    {CODE_FARM_CHARGE_FRIEND_TREES, "农场任务：好友充能"},
    {CODE_FARM_CHARGE_TREE, "农场任务：自动充能"},
    {CODE_FARM_HARVEST, "农场任务：收获农场"},
    {CODE_FARM_STEAL_FRIENDS, "农场任务：好友偷菜"},
};
// Mine collection and quest rewards.
inline constexpr TaskEntry MiningReq{CODE_MINING_REQ, 0, true, 5.0, 180000, "矿场采集查询"};
inline constexpr TaskEntry MiningExe{CODE_MINING_EXE, CODE_MINING_EXE, false, 5.0, 0, "矿场任务"};
inline constexpr TaskEntry TakeMissionAwardReq{CODE_TAKE_MISSION_AWARD_REQ, 0, true, 9.4, 3000000, "任务奖励查询"};
inline constexpr TaskEntry TakeMissionAwardExe{CODE_TAKE_MISSION_AWARD_EXE, 0, true, 9.4, 0, "获取任务完成奖励"};

}  // namespace catalogue

// The stop tasks' due offset for temple training and astrology (ms); the guild realm's is 24 hours.
inline constexpr int kStopTaskDelay = 693628928;
inline constexpr int kGuildExitDelay = 24 * 60 * 60 * 1000;

}  // namespace ZDEng
