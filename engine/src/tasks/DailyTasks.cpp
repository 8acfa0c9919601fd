#include "tasks/DailyTasks.h"

#include <json/value.h>

#include "Clock.h"
#include "Gbk.h"
#include "SettingsKeys.h"
#include "net/ZDPacket.h"
#include "robot/JsonRead.h"
#include "robot/ReplyHandlers.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"
#include "task/RobotSettings.h"
#include "task/TaskCatalogue.h"
#include "task/TaskTimer.h"
#include "task/WatingTaskQueue.h"
#include "tasks/FollowUpTask.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

namespace SK = norr::SettingsKeys;

namespace {

// The local calendar's day of the month: the day the sign-in and prayer counts belong to.
int today() { return norr::localTime().day; }

// The gold the contribution and astrology gates compare: the last refreshed PlayerInfo.
int playerGold(const TaskRobot* robot) { return robot ? robot->m_playerInfo.gold : 0; }

// Without a robot both this and playerGold give 0, so the gold gates below stay shut because of
// their fixed floor of 1000.
int basicSetting(const TaskRobot* robot, const char* key) {
    return robot ? readSetting(*robot, SK::kSectionBasic, key) : 0;
}

// A debug line, then the log line with the same text.
void debugThenLog(const TaskRobot& robot, const char* utf8) {
    robot.m_pHost->debug(robot.m_robotId, norr::gbk(utf8));
    robot.m_pHost->log(robot.m_robotId, norr::gbk(utf8));
}

// The whole log-then-debug pair for text `utf8`.
OutcomeLines both(const char* utf8) { return OutcomeLines{utf8, utf8}; }

}  // namespace

// ---- Sign-in ----

SigninReqTask::SigninReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

// The day is stored by the reply handler, not here, so an unanswered question keeps the gate open.
// The initial -1 matches no calendar day, which lets the first query through.
bool SigninReqTask::canRun() { return today() != lastCheckedDay; }

SigninExeTask::SigninExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

// 4113: only a boolean "hasSigned" is an answer; anything else leaves the question open for 30 s.
void handleSigninReqReply(TaskRobot& robot, const Reply& reply) {
    const Json::Value* data = reply.data();
    bool hasSigned = false;
    if (!data || !jsonBool(*data, "hasSigned", hasSigned)) return;
    if (auto* query = robot.m_pTaskQueue->findAs<SigninReqTask>(CODE_SIGNIN_REQ)) query->lastCheckedDay = today();
    if (hasSigned) {
        debugThenLog(robot, "已经签到");
    } else {
        queueFollowUp<SigninExeTask>(robot);
    }
}

// ---- Activity reward ----

TakeAwardReqTask::TakeAwardReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

TakeAwardExeTask::TakeAwardExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

// 4129
void handleTakeAwardReqReply(TaskRobot& robot, const Reply& reply) {
    queueFollowUpWhen<TakeAwardExeTask>(robot, reply, "canAward");
}

// 4130: the reward counts as taken whatever the "result".
void handleTakeAwardExeReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, both("已经获取奖励"), both("已经获取奖励"));
}

// ---- Levy ----

LevyExeTask::LevyExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

// 4131
void handleLevyExeReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, both("内政征收完毕"), OutcomeLines{"内政征收完毕", "内政征收失败"});
}

// ---- Guild prayer ----

PrayTimeReqTask::PrayTimeReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

PrayExeTask::PrayExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

bool PrayExeTask::canRun() {
    const int day = today();
    // A count reply that came earlier today has set prayerDay too, so its number survives: after a
    // reply of 12 the gate sees the same day and keeps 12 instead of starting again at 60.
    if (day != prayerDay) {
        prayerDay = day;
        prayersLeft = 60;
    }
    return prayersLeft > 0;
}

void PrayExeTask::sendRequest() {
    Json::Value body(Json::objectValue);
    // Sends the whole remaining count, although a successful reply takes off just one: 60 is
    // followed by 59.
    body["num"] = prayersLeft;
    body["cmd"] = CODE_PRAY_EXE;
    BasicTask::execute(&body);
}

// 4531: the count is taken as it comes ("leftTime" missing or unreadable counts as 0 prayers); only a
// body that is no JSON at all is dropped.
void handlePrayTimeReqReply(TaskRobot& robot, const Reply& reply) {
    if (!reply.body()) return;
    int left = 0;
    const Json::Value* data = reply.data();
    const Json::Value* leftTime = data ? jsonMember(*data, "leftTime") : nullptr;
    if (leftTime && leftTime->isConvertibleTo(Json::intValue)) left = leftTime->asInt();
    if (auto* prayer = robot.m_pTaskQueue->findAs<PrayExeTask>(CODE_PRAY_EXE)) {
        prayer->prayerDay = today();
        prayer->prayersLeft = left;
    }
    writeOutcome(robot, OutcomeLines{"查询祈福次数完毕", "查询祈福次数成功"});
}

// 4530
void handlePrayExeReply(TaskRobot& robot, const Reply& reply) {
    const ReplyEnvelope* envelope = reply.checkedEnvelope(robot);
    if (!envelope) return;
    if (envelope->result != 0) {
        writeOutcome(robot, both("祈福失败"));
        return;
    }
    if (auto* prayer = robot.m_pTaskQueue->findAs<PrayExeTask>(CODE_PRAY_EXE)) prayer->prayersLeft -= 1;
    debugThenLog(robot, "祈福成功");
}

// ---- Contribution ----

ContributeExeTask::ContributeExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

bool ContributeExeTask::canRun() {
    const int gold = playerGold(robot);
    // The fixed floor matters when the setting is below 1000: with a setting of 0 and 800 gold,
    // sendRequest would round the amount down to 0.
    return gold >= 1000 && gold >= basicSetting(robot, SK::kDonateGoldMin);
}

void ContributeExeTask::sendRequest() {
    Json::Value body(Json::objectValue);
    // Integer division drops the remainder: 5730 gold gives 5000. The amount comes from the last
    // refreshed player information, not from the setting.
    body["gold"] = playerGold(robot) / 1000 * 1000;
    body["cmd"] = CODE_CONTRIBUTE_EXE;
    BasicTask::execute(&body);
}

// 4529
void handleContributeExeReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, both("贡献成功"), both("贡献失败"));
}

// ---- Astrology ----

AstrologyExeTask::AstrologyExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

bool AstrologyExeTask::canRun() {
    const int gold = playerGold(robot);
    return gold >= basicSetting(robot, SK::kAstrologyGoldMin) && gold >= 1000;
}

void AstrologyExeTask::sendRequest() {
    Json::Value body(Json::objectValue);
    // The setting goes out as it is, without the 1000 floor of canRun: with a setting of 300 and
    // 1200 gold the task runs and sends 300.
    body["limitGold"] = basicSetting(robot, SK::kAstrologyGoldMin);
    body["cmd"] = CODE_ASTROLOGY_EXE;
    body["quality"] = basicSetting(robot, SK::kSellStarLevel);
    BasicTask::execute(&body);
}

AstrologyAbortTask::AstrologyAbortTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {
    // The delay is added to the due time the base constructor has set, which keeps the task out of
    // ordinary selection while it waits in the queue as a stop task.
    due = timerAdd(due, kStopTaskDelay);
}

// 4513: a started astrology registers its stop task; a stop task already queued keeps its due time.
void handleAstrologyExeReply(TaskRobot& robot, const Reply& reply) {
    if (reportEnvelopeReply(robot, reply, both("开始占星"), both("开始占星失败")))
        queueFollowUp<AstrologyAbortTask>(robot);
}

// 4514
void handleAstrologyAbortReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, both("退出占星"), both("退出占星失败"));
}

}  // namespace ZDEng
