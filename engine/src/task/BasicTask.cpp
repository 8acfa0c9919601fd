/*
 * Turns a queued task into one JSON request to the robot's host. The queue's tick marks at most
 * one due task Selected, plus any stop tasks it forces, then calls step on all of them; step
 * routes a Selected task to execute. A task left Done is erased on the next full tick.
 */
#include "task/BasicTask.h"

#include "Gbk.h"
#include "JsonWriter.h"
#include "ZDEngine.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"
#include "task/TaskTimer.h"

namespace ZDEng {

const char* taskLabel(const TaskEntry& entry) { return norr::gbk(entry.label); }

BasicTask::BasicTask(TaskRobot* owner, std::string label, const TaskEntry& entry)
    : sendCode(entry.sendCode),
      replyCode(entry.replyCode),
      robot(owner),
      quiet(entry.quiet),
      name(std::move(label)),
      priority(entry.priority),
      due(timerNow()),
      state(TaskState::Waiting) {}

bool BasicTask::outranks(const BasicTask& other) const { return priority > other.priority; }

// The signed wrapped difference keeps order across the timer wrap: due 5 against -10 gives 15, so
// later. Equal times give true, which keeps queue order stable.
bool BasicTask::dueNoEarlierThan(const BasicTask& other) const { return timerDiff(due, other.due) >= 0; }

Json::Value BasicTask::defaultRequestBody() const {
    Json::Value body(Json::objectValue);
    body["Value"] = "";
    body["cmd"] = sendCode;
    body["id"] = 1;
    return body;
}

bool BasicTask::execute(const Json::Value* body) {
    const std::string text = norr::writeJson(body ? *body : defaultRequestBody());
    if (robot) robot->m_pHost->command(robot->m_robotId, MovieRequest, text.c_str());
    // PeriodicTask::reschedule overwrites this with Waiting, so periodic tasks stay queued.
    state = TaskState::Done;
    if (robot) {
        robot->requestSent(replyCode);
        robot->m_pHost->debug(robot->m_robotId, name.c_str());
        const std::string line = std::string(norr::gbk("正在执行: ")) + name;
        robot->m_pHost->log(robot->m_robotId, line.c_str());
    }
    return true;
}

bool BasicTask::onFinished() { return true; }

void BasicTask::step(std::int32_t now) {
    switch (state) {
    case TaskState::Selected:
        execute(nullptr);
        break;
    case TaskState::Waiting:
        idle(now);
        break;
    default:
        onFinished();
        break;
    }
}

// Counts from the old due time, not from now: due 1000 at timer 20000 becomes 11000, still ready.
void BasicTask::postpone() { due = timerAdd(due, 10000); }

bool BasicTask::readyNow() { return false; }

void BasicTask::idle(std::int32_t) {}

}  // namespace ZDEng
