/*
 * Pairs each periodic query with a one-shot action: a true flag in the query's reply queues the
 * action task, whose own reply is then only reported to the host. The constructors just pass on
 * their catalogue entry, so the link between query and action is made in the reply handlers.
 */
#include "tasks/MineQuestTasks.h"

#include "robot/ReplyHandlers.h"
#include "robot/TaskRobot.h"
#include "task/TaskCatalogue.h"
#include "tasks/FollowUpTask.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

TakeMissionAwardReqTask::TakeMissionAwardReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

TakeMissionAwardExeTask::TakeMissionAwardExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

MiningReqTask::MiningReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

MiningExeTask::MiningExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

// 4481
void handleTakeMissionAwardReqReply(TaskRobot& robot, const Reply& reply) {
    // A missing flag queues nothing; the periodic query simply asks again later.
    queueFollowUpWhen<TakeMissionAwardExeTask>(robot, reply, "haveTaskAward");
}

// 4482
void handleTakeMissionAwardExeReply(TaskRobot& robot, const Reply& reply) {
    // Both outcomes write the same log line, so only the debug line tells success from failure.
    reportEnvelopeReply(robot, reply, OutcomeLines{"获取任务奖励完毕", "获取任务奖励完毕"},
                        OutcomeLines{"获取任务奖励完毕", "获取任务奖励失败"});
}

// 4483
void handleMiningReqReply(TaskRobot& robot, const Reply& reply) {
    queueFollowUpWhen<MiningExeTask>(robot, reply, "haveMining");
}

// 4465
void handleMiningExeReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, OutcomeLines{"矿场任务完毕", "矿场任务完毕"},
                        OutcomeLines{"矿场任务完毕", "矿场任务失败"});
}

}  // namespace ZDEng
