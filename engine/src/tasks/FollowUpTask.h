// Queueing the one-shot task that a query's reply asks for. The queue refuses (and destroys) a task whose
// send code is already queued, so a second positive answer before the first action has run sends
// nothing more.
// Dispatch thread, inside the engine lock.
#pragma once

#include <json/value.h>

#include <memory>

#include "robot/JsonRead.h"
#include "robot/Reply.h"
#include "robot/TaskRobot.h"
#include "task/TaskCatalogue.h"
#include "task/WatingTaskQueue.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

// Constructs T with its catalogue label (T::kEntry) and offers it to the robot's queue. False when
// refused.
template <class T>
bool queueFollowUp(TaskRobot& robot) {
    return robot.m_pTaskQueue->add(std::make_unique<T>(&robot, taskLabel(T::kEntry)));
}

// A data reply's yes/no answer: true only when "data" holds `flag` as a JSON boolean that is true
// (a number 1 is no answer).
inline bool replyDataFlag(const Reply& reply, const char* flag) {
    const Json::Value* data = reply.data();
    bool value = false;
    return data && jsonBool(*data, flag, value) && value;
}

// Queues T when the reply's "data" answers `flag` with true; otherwise nothing.
template <class T>
void queueFollowUpWhen(TaskRobot& robot, const Reply& reply, const char* flag) {
    if (replyDataFlag(reply, flag)) queueFollowUp<T>(robot);
}

}  // namespace ZDEng
