// A task that stays queued and runs again `period` ms after each run, until the settings remove it.
// Classes override canRun with their gates and sendRequest with their own bodies.
// Threads: as BasicTask (dispatch thread, inside the engine lock).
#pragma once

#include "task/BasicTask.h"

namespace ZDEng {

class PeriodicTask : public BasicTask {
public:
    // As BasicTask; period = entry.period (30000 when the entry gives none), lastRun = 0.
    PeriodicTask(TaskRobot* robot, std::string name, const TaskEntry& entry);

    // canRun false: postpone, keep Selected, return false. Otherwise sendRequest, reschedule, true.
    // `body` is not used: a periodic task's body comes from its sendRequest.
    bool execute(const Json::Value* body = nullptr) override;

    virtual bool canRun();
    // Sends the default request body (BasicTask::execute without a body). Overrides send a body of
    // their own through BasicTask::execute(&body), or send nothing.
    virtual void sendRequest();
    // state = Waiting; lastRun = now; due = now + period.
    virtual void reschedule();

    std::int32_t period;
    std::int32_t lastRun = 0;
};

}  // namespace ZDEng
