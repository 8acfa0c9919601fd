// Quest rewards and mine collection (section "任务系统"): a quiet query every 50 minutes for finished
// quests' rewards and every 3 minutes for a possible mine collection; a positive answer queues the
// one-shot action. All four send the default request body and have no gate.
//
// Threads: dispatch thread, inside the engine lock; sending takes m_CrtToEngineListener.
#pragma once

#include <string>

#include "task/BasicTask.h"
#include "task/PeriodicTask.h"

namespace ZDEng {

class TakeMissionAwardReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::TakeMissionAwardReq;
    TakeMissionAwardReqTask(TaskRobot* robot, std::string name);
};

// Collects the rewards; awaits nothing, so its reply is handled whenever it comes.
class TakeMissionAwardExeTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::TakeMissionAwardExe;
    TakeMissionAwardExeTask(TaskRobot* robot, std::string name);
};

class MiningReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MiningReq;
    MiningReqTask(TaskRobot* robot, std::string name);
};

// Runs the mine collection and freezes the queue until its reply (or the queue's reply time-out).
class MiningExeTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::MiningExe;
    MiningExeTask(TaskRobot* robot, std::string name);
};

}  // namespace ZDEng
