// Backpack clean-up: while any of "自动出售装备", "自动出售符文", "自动出售药水" is on, the setting task
// tells the movie, one item type at a time, which type and which highest grade to sell; each successful
// setting arms the clean-up task, which then asks the movie to sell. Both are quiet and await nothing.
//
// Threads: dispatch thread, inside the engine lock; sending takes m_CrtToEngineListener.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "task/PeriodicTask.h"

namespace ZDEng {

class ClearPackageSettingExeTask : public PeriodicTask {
public:
    // Reads the three sell switches once: type 1 if "自动出售装备" is 1, 2 if "自动出售符文" is 1, 3 if
    // "自动出售药水" is 1 (exactly 1). The list never changes afterwards.
    static constexpr const TaskEntry& kEntry = catalogue::ClearPackageSettingExe;
    ClearPackageSettingExeTask(TaskRobot* robot, std::string name);
    // Sends {"cmd":4562,"maxGrade":grade,"type":t} for the next type in turn, then waits an hour when the
    // new typeIndex is the last slot, a minute otherwise. Sends nothing when no type is selected.
    void sendRequest() override;

    std::vector<std::int32_t> itemTypes;  // 1 equipment, 2 runes, 3 potions, in cycling order
    std::int32_t typeIndex = 0;           // next type to send, taken modulo the length
};

class ClearPackageExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::ClearPackageExe;
    ClearPackageExeTask(TaskRobot* robot, std::string name);
    // Consumes the arming: true once per successful setting reply.
    bool canRun() override;

    bool armed = false;
};

}  // namespace ZDEng
