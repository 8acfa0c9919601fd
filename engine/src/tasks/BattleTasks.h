// Battles and arenas: the battle-control setting sent after every build, the daily world-boss fight,
// the multi-player arena, the single-challenge arena and ore hauling on the battlefield. The game's time
// windows (the world boss at 21:30, the arena hours, hauling from 13:00) are local-time gates here.
// The reply handlers of these codes (4177, 4178, 4241, 4242, 4417, 4545) are declared in
// robot/ReplyHandlers.h and defined in BattleTasks.cpp.
// Threads: dispatch thread only, inside the engine lock, like every task.
#pragma once

#include <cstdint>
#include <string>

#include "task/BasicTask.h"
#include "task/PeriodicTask.h"

namespace ZDEng {

// One-shot, queued by every build: {"cmd":4577,"isOn":<"自动战斗控制" above 0>}.
class FightControlSettingTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::FightControlSetting;
    FightControlSettingTask(TaskRobot* robot, std::string name);
    // Sends the battle-control body whatever `body` holds.
    bool execute(const Json::Value* body = nullptr) override;
};

// The world boss: runs only from 21:28 to 21:32 local time and otherwise sleeps until the next opening.
class FightBossTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::FightBoss;
    FightBossTask(TaskRobot* robot, std::string name);
    bool canRun() override;
};

// Asks every minute during the arena hours (12 and 18 o'clock) whether a multi-player battle is open.
class MultiBattleReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MultiBattleReq;
    MultiBattleReqTask(TaskRobot* robot, std::string name);
    bool canRun() override;
};

// Queued by a positive 4242 reply; sends the default body.
class MultiBattleExeTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MultiBattleExe;
    MultiBattleExeTask(TaskRobot* robot, std::string name);
};

// Asks every 40 s whether a single challenge is possible, at most 21 launches per calendar day.
class LaunchBattleReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::LaunchBattleReq;
    LaunchBattleReqTask(TaskRobot* robot, std::string name);
    // Renews the day's count on a new day; true while challengesLeft >= 0.
    bool canRun() override;

    std::int32_t challengeDay = -1;  // local day of the month that challengesLeft belongs to
    std::int32_t challengesLeft = 0;
};

// Queued by a positive 4177 reply: {"cmd":4178,"type":<"自动单人挑战">}.
class LaunchBattleExeTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::LaunchBattleExe;
    LaunchBattleExeTask(TaskRobot* robot, std::string name);
    bool execute(const Json::Value* body = nullptr) override;
};

// Hauls ore on the battlefield: twice a calendar day, from 13:00 to 23:59, in the first 21 minutes of
// an hour.
class MiningInFieldTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MiningInField;
    MiningInFieldTask(TaskRobot* robot, std::string name);
    bool canRun() override;

    std::int32_t haulDay = -1;  // local day of the month that haulsLeft belongs to
    std::int32_t haulsLeft = 0;
};

}  // namespace ZDEng
