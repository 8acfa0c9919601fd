#include "tasks/BattleTasks.h"

#include "Clock.h"
#include "SettingsKeys.h"
#include "robot/ReplyHandlers.h"
#include "robot/TaskRobot.h"
#include "task/RobotSettings.h"
#include "task/TaskTimer.h"
#include "task/WatingTaskQueue.h"
#include "tasks/FollowUpTask.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

namespace keys = norr::SettingsKeys;

namespace {

constexpr std::int32_t kSecond = 1000;
constexpr std::int32_t kMinute = 60 * kSecond;
// Hauling retries this long after a run that fell past minute 20 of an hour (57 minutes).
constexpr std::int32_t kHaulRetry = 3420000;
// A successful single challenge pushes the next query back by 10 minutes.
constexpr std::int32_t kChallengeCooldown = 600000;

// The world boss opens at 21:30; the fight is allowed from 21:28 to 21:32.
bool inBossWindow(const norr::LocalTime& t) { return t.hour == 21 && t.minute >= 28 && t.minute <= 32; }

// Outside the window: the wait for the next opening (21:29 today or tomorrow, or 21:30:00 today just
// before the window).
std::int32_t waitForBoss(const norr::LocalTime& t) {
    const int h = t.hour, m = t.minute;
    if (h < 21) return ((21 - h) * 60 + 29 - m) * kMinute;
    if (h == 21 && m < 28) return ((30 - m) * 60 - t.second) * kSecond;
    if (h == 21) return (1469 - m) * kMinute;
    return ((45 - h) * 60 + 29 - m) * kMinute;
}

bool inHaulingHours(const norr::LocalTime& t) { return t.hour >= 13 && t.hour <= 23; }
// Before 13:00: the wait until 12:59 today.
std::int32_t waitForHaulingHours(const norr::LocalTime& t) { return ((13 - t.hour) * 60 - t.minute - 1) * kMinute; }
// Past minute 20 of an hauling hour: 57 minutes, or 13:00 tomorrow after 23:20.
std::int32_t waitForHaulingMinutes(const norr::LocalTime& t) {
    return t.hour < 23 ? kHaulRetry : (840 - t.minute) * kMinute;
}

}  // namespace

// ---- battle control

FightControlSettingTask::FightControlSettingTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

bool FightControlSettingTask::execute(const Json::Value*) {
    Json::Value body(Json::objectValue);
    body["isOn"] = robot && readSetting(*robot, keys::kSectionMilitary, keys::kFightControl) > 0;
    body["cmd"] = sendCode;
    return BasicTask::execute(&body);
}

// ---- world boss

FightBossTask::FightBossTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {
    const norr::LocalTime t = norr::localTime();
    // From 21:00 to 21:32 the task aims at 21:30:00 (due at once at 21:31 and 21:32).
    const std::int32_t wait =
        t.hour == 21 && t.minute <= 32 ? ((30 - t.minute) * 60 - t.second) * kSecond : waitForBoss(t);
    due = timerAdd(due, wait);
}

bool FightBossTask::canRun() {
    const norr::LocalTime t = norr::localTime();
    if (inBossWindow(t)) return true;
    due = timerAdd(timerNow(), waitForBoss(t));
    return false;
}

// ---- multi-player arena

MultiBattleReqTask::MultiBattleReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

bool MultiBattleReqTask::canRun() {
    const int h = norr::localTime().hour;
    return h == 12 || h == 18;
}

MultiBattleExeTask::MultiBattleExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

// ---- single-challenge arena

LaunchBattleReqTask::LaunchBattleReqTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

bool LaunchBattleReqTask::canRun() {
    const int today = norr::localTime().day;
    if (today != challengeDay) {
        challengeDay = today;
        challengesLeft = 20;
    }
    return challengesLeft >= 0;
}

LaunchBattleExeTask::LaunchBattleExeTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {}

bool LaunchBattleExeTask::execute(const Json::Value*) {
    Json::Value body(Json::objectValue);
    body["type"] = robot ? readSetting(*robot, keys::kSectionMilitary, keys::kSingleChallenge) : 0;
    body["cmd"] = sendCode;
    return BasicTask::execute(&body);
}

// ---- battlefield hauling

MiningInFieldTask::MiningInFieldTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {
    const norr::LocalTime t = norr::localTime();
    if (!inHaulingHours(t))
        due = timerAdd(due, waitForHaulingHours(t));
    else if (t.minute > 20)
        due = timerAdd(due, waitForHaulingMinutes(t));
}

bool MiningInFieldTask::canRun() {
    const norr::LocalTime t = norr::localTime();
    const std::int32_t now = timerNow();
    if (t.day != haulDay) {
        haulDay = t.day;
        haulsLeft = 2;
    }
    if (haulsLeft <= 0) {
        due = timerAdd(now, ((24 - t.hour) * 60 - t.minute) * kMinute);  // midnight
        return false;
    }
    if (!inHaulingHours(t)) {
        due = timerAdd(now, waitForHaulingHours(t));
        return false;
    }
    if (t.minute <= 20) {
        --haulsLeft;
        return true;
    }
    due = timerAdd(now, waitForHaulingMinutes(t));
    return false;
}

// ---- reply handlers

void handleFightBossReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, {"打世界boss完毕", "打世界boss完毕"}, {"未进入世界boss", "打世界boss失败"});
}

void handleMultiBattleReqReply(TaskRobot& robot, const Reply& reply) {
    queueFollowUpWhen<MultiBattleExeTask>(robot, reply, "canBattle");
}

void handleMultiBattleExeReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, {"多人战斗完毕", "多人战斗完毕"}, {"无法进入多人战斗", "多人战斗失败"});
}

void handleLaunchBattleReqReply(TaskRobot& robot, const Reply& reply) {
    if (!replyDataFlag(reply, "canBattle")) return;
    auto* query = robot.m_pTaskQueue->findAs<LaunchBattleReqTask>(CODE_LAUNCH_BATTLE_REQ);
    if (!query) return;
    // Only a launch that is actually queued uses up a challenge: while one is still waiting (held back by
    // an activity), further positive answers are not launches.
    if (queueFollowUp<LaunchBattleExeTask>(robot)) --query->challengesLeft;
}

void handleLaunchBattleExeReply(TaskRobot& robot, const Reply& reply) {
    if (!reportEnvelopeReply(robot, reply, {}, {})) return;  // a failed launch changes nothing
    if (BasicTask* query = robot.m_pTaskQueue->find(CODE_LAUNCH_BATTLE_REQ))
        query->due = timerAdd(query->due, kChallengeCooldown);
    writeOutcome(robot, {"单人战斗结束", "单人战斗结束"});
}

void handleMiningInFieldReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, {"战场拉矿成功", "战场拉矿成功"}, {"无法战场拉矿", "战场拉矿失败"});
}

}  // namespace ZDEng
