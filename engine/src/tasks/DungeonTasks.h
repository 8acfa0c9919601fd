// Maze sweeping, the guild secret realm, temple training and single-player dungeons. The guild realm
// and the temple are activities: a successful start queues a far-future stop task that the queue's
// pre-emption runs when a more important task needs the robot.
// The reply handlers of these codes (4225, 4226, 4273, 4274, 4275, 4433, 4434, 4449, 4450) are declared
// in robot/ReplyHandlers.h and defined in DungeonTasks.cpp.
// Threads: dispatch thread only, inside the engine lock, like every task.
#pragma once

#include <cstdint>
#include <string>

#include "task/BasicTask.h"
#include "task/PeriodicTask.h"

namespace ZDEng {

class WatingTaskQueue;

// Asks every 40 s for the maze state; a successful reply queues one sweep.
class MazeWipeOutReq : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MazeWipeOutReq;
    MazeWipeOutReq(TaskRobot* robot, std::string name);

    std::int32_t towerIndex = 0;     // of the last successful maze reply
    std::int32_t towerMaxIndex = 0;  // likewise
};

// One sweep: {"cmd":4274,"num":<the smaller of sweepFloor and "打地下迷宫到达层数">}.
class MazeWipeOut : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MazeWipeOut;
    MazeWipeOut(TaskRobot* robot, std::string name, std::int32_t floor);
    bool execute(const Json::Value* body = nullptr) override;

    std::int32_t sweepFloor;  // floor to sweep to
};

// Enters the guild secret realm in the first three minutes of an hour, and at the configured time
// ("进入公会秘境小时"/"进入公会秘境分钟") whatever its due time.
class GuildPlaceExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::GuildPlaceExe;
    GuildPlaceExeTask(TaskRobot* robot, std::string name);
    bool readyNow() override;
    bool canRun() override;
};

// The guild realm's stop task, due 24 hours after it is made.
class GuildPlaceExitTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::GuildPlaceExit;
    GuildPlaceExitTask(TaskRobot* robot, std::string name);
};

// Starts temple training every 2 minutes while the stamina is at most 200.
class TrainingExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::TrainingExe;
    TrainingExeTask(TaskRobot* robot, std::string name);
    bool canRun() override;
};

// The temple's stop task, due 693628928 ms after it is made.
class TrainingAbortTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::TrainingAbort;
    TrainingAbortTask(TaskRobot* robot, std::string name);
};

// Spends surplus stamina on the chosen dungeon: {"cmd":4225 or 4226 (sweep),"templateId":<"CampaignId">}.
// It takes the code it sends as its send and reply code, so while queued it holds 4225 or 4226.
class SingleBattleTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::SingleBattle;
    SingleBattleTask(TaskRobot* robot, std::string name);
    void sendRequest() override;

    // The queued dungeon task, whichever of its two codes it holds (4225 first); null when none.
    // The task-set build uses it so that it never queues a second dungeon task.
    static SingleBattleTask* findQueued(WatingTaskQueue& queue);
};

}  // namespace ZDEng
