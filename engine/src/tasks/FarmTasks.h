// Farm chores: one periodic task runs the selected chores as a series, one step every 5 s (each step a
// request of its own code, 4257 to 4263), and rests 30 minutes after the last step of a series.
// The farm reply handler (every code 4257 to 4263) is declared in robot/ReplyHandlers.h and defined in
// FarmTasks.cpp.
// Threads: dispatch thread only, inside the engine lock, like every task.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "task/PeriodicTask.h"

namespace ZDEng {

class WatingTaskQueue;

class FarmTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::Farm;
    FarmTask(TaskRobot* robot, std::string name);
    // Takes the next step: its code becomes the send and reply code, its label the name, and the period
    // is 1800000 after the last step of a series, 5000 otherwise. False without steps.
    bool canRun() override;

    // The build's renewal: the step list becomes `newSteps` and the task's code their first code (4257
    // for an empty list). stepIndex, due and period stay.
    void renewSteps(const std::vector<std::int32_t>& newSteps);

    // The queued farm task, whichever step's code it holds (codes tried from 4257 up); null when none.
    // The reply handler and the task-set build use it.
    static FarmTask* findQueued(WatingTaskQueue& queue);
    // The label a step gives the task (GBK), or null for a code outside 4257 to 4263.
    static const char* stepLabel(std::int32_t code);

    std::vector<std::int32_t> steps;  // step codes in run order
    std::int32_t stepIndex = 0;       // position of the next step, taken modulo steps.size()
};

}  // namespace ZDEng
