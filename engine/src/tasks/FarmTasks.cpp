/*
 * Runs the farm chores as a single queued task that takes on the code of each step in turn.
 * Because that code changes, findQueued probes the whole code range, and a reply is dropped when
 * no farm task is queued.
 */
#include "tasks/FarmTasks.h"

#include "Gbk.h"
#include "robot/ReplyHandlers.h"
#include "robot/TaskRobot.h"
#include "task/WatingTaskQueue.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

namespace {

constexpr std::int32_t kStepPause = 5000;        // between two steps of a series
constexpr std::int32_t kSeriesPause = 1800000;   // after the last step of a series

}  // namespace

FarmTask::FarmTask(TaskRobot* owner, std::string label) : PeriodicTask(owner, std::move(label), kEntry) {}

bool FarmTask::canRun() {
    const auto n = static_cast<std::int32_t>(steps.size());
    if (n == 0) return false;
    // A renewal may leave stepIndex beyond a shorter list; the modulo keeps the read in range, so
    // index 4 with three steps reads step 1.
    const std::int32_t code = steps[static_cast<std::size_t>(stepIndex % n)];
    sendCode = replyCode = code;
    if (const char* label = stepLabel(code)) name = label;
    // Must run before stepIndex advances: with three steps, index 2 gets the long pause and then
    // wraps to 0.
    period = stepIndex + 1 == n ? kSeriesPause : kStepPause;
    stepIndex = (stepIndex + 1) % n;
    return true;
}

void FarmTask::renewSteps(const std::vector<std::int32_t>& newSteps) {
    steps = newSteps;
    // The fallback code keeps a task without steps within the range findQueued searches.
    sendCode = replyCode = steps.empty() ? CODE_FARM : steps.front();
}

FarmTask* FarmTask::findQueued(WatingTaskQueue& queue) {
    for (int code = CODE_FARM; code <= CODE_FARM_STEP_LAST; ++code)
        if (auto* task = queue.findAs<FarmTask>(code)) return task;
    return nullptr;
}

const char* FarmTask::stepLabel(std::int32_t code) {
    for (const FarmStep& step : catalogue::FarmSteps)
        if (step.code == code) return norr::gbk(step.label);
    return nullptr;
}

// A failed step is only reported: the series goes on with its next step.
void handleFarmReply(TaskRobot& robot, const Reply& reply) {
    if (!FarmTask::findQueued(*robot.m_pTaskQueue)) return;
    reportEnvelopeReply(robot, reply, {"农场任务执行成功", "农场任务执行完毕"}, {"农场任务执行结束", "农场任务执行失败"});
}

}  // namespace ZDEng
