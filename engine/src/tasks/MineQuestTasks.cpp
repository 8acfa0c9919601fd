#include "tasks/MineQuestTasks.h"

#include "robot/ReplyHandlers.h"
#include "robot/TaskRobot.h"
#include "task/TaskCatalogue.h"
#include "tasks/FollowUpTask.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

TakeMissionAwardReqTask::TakeMissionAwardReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), catalogue::TakeMissionAwardReq) {}

TakeMissionAwardExeTask::TakeMissionAwardExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), catalogue::TakeMissionAwardExe) {}

MiningReqTask::MiningReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), catalogue::MiningReq) {}

MiningExeTask::MiningExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), catalogue::MiningExe) {}

// 4481
void handleTakeMissionAwardReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet) {
    queueFollowUpWhen<TakeMissionAwardExeTask>(robot, packet, "haveTaskAward", catalogue::TakeMissionAwardExe);
}

// 4482
void handleTakeMissionAwardExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet) {
    reportEnvelopeReply(robot, packet, OutcomeLines{"获取任务奖励完毕", "获取任务奖励完毕"},
                        OutcomeLines{"获取任务奖励完毕", "获取任务奖励失败"});
}

// 4483
void handleMiningReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet) {
    queueFollowUpWhen<MiningExeTask>(robot, packet, "haveMining", catalogue::MiningExe);
}

// 4465
void handleMiningExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet) {
    reportEnvelopeReply(robot, packet, OutcomeLines{"矿场任务完毕", "矿场任务完毕"},
                        OutcomeLines{"矿场任务完毕", "矿场任务失败"});
}

}  // namespace ZDEng
