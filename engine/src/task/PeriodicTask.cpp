#include "task/PeriodicTask.h"

#include "task/TaskTimer.h"

namespace ZDEng {

PeriodicTask::PeriodicTask(TaskRobot* owner, std::string label, const TaskEntry& entry)
    : BasicTask(owner, std::move(label), entry), period(entry.period > 0 ? entry.period : catalogue::kDefaultPeriod) {}

bool PeriodicTask::execute(const Json::Value*) {
    if (!canRun()) {
        // Stays Selected: the next tick passes over it, then returns it to Waiting.
        postpone();
        return false;
    }
    sendRequest();
    reschedule();
    return true;
}

bool PeriodicTask::canRun() { return true; }

void PeriodicTask::sendRequest() { BasicTask::execute(nullptr); }

void PeriodicTask::reschedule() {
    const std::int32_t now = timerNow();
    state = TaskState::Waiting;
    lastRun = now;
    due = timerAdd(now, period);
}

}  // namespace ZDEng
