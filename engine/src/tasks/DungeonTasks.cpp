/*
 * Runs the maze sweep, guild realm, temple training and single dungeon as queued tasks whose
 * replies decide what follows. A maze query reply supplies the floor for a one-shot sweep, while a
 * successful realm entry or training start queues the matching stop task with a delayed due time.
 * Gates read the local clock, the settings and the robot's player data. Handlers reach tasks
 * through the queue by send code, which matters for the single dungeon task because it changes its
 * code between sends.
 */
#include "tasks/DungeonTasks.h"

#include <cstdlib>
#include <memory>

#include "Clock.h"
#include "SettingsKeys.h"
#include "robot/JsonRead.h"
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

constexpr std::int32_t kMinute = 60000;
// Training needs the stamina at or below this.
constexpr int kTrainingStaminaLimit = 200;

// The guild realm is entered in minutes 0 to 2 of an hour; later in the hour the task waits for minute
// 59 of this hour.
bool inGuildMinutes(const norr::LocalTime& t) { return t.minute <= 2; }
// Minute 10 gives 49 minutes. Minute 59 gives 0, so the task stays due and its gate is asked again
// until the hour turns.
std::int32_t waitForGuildMinutes(const norr::LocalTime& t) { return (59 - t.minute) * kMinute; }

}  // namespace

// ---- underground maze

MazeWipeOutReq::MazeWipeOutReq(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

MazeWipeOut::MazeWipeOut(TaskRobot* owner, std::string label, std::int32_t floor)
    : BasicTask(owner, std::move(label), kEntry), sweepFloor(floor) {}

bool MazeWipeOut::execute(const Json::Value*) {
    const int lastFloor = robot ? readSetting(*robot, keys::kSectionMilitary, keys::kMazeLastFloor) : 0;
    // The setting caps the reported floor: floor 50 with a setting of 30 sends 30, with a setting
    // of 80 it sends 50. Without a robot the cap is 0.
    if (lastFloor < sweepFloor) sweepFloor = lastFloor;
    Json::Value body(Json::objectValue);
    body["num"] = sweepFloor;
    body["cmd"] = sendCode;
    return BasicTask::execute(&body);
}

// ---- guild secret realm

GuildPlaceExeTask::GuildPlaceExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {
    const norr::LocalTime t = norr::localTime();
    if (!inGuildMinutes(t)) due = timerAdd(due, waitForGuildMinutes(t));
}

// The hour must match exactly, so the two-minute tolerance does not cross an hour: a setting of
// 20:59 accepts 20:57 to 20:59 but not 21:00.
bool GuildPlaceExeTask::readyNow() {
    if (!robot) return false;
    const norr::LocalTime t = norr::localTime();
    const int hour = readSetting(*robot, keys::kSectionMilitary, keys::kGuildRealmHour);
    const int minute = readSetting(*robot, keys::kSectionMilitary, keys::kGuildRealmMinute);
    // Settings are small (0..23, 0..59) when the GUI wrote them; a hand-edited huge value must not
    // overflow the difference.
    return t.hour == hour && std::llabs(static_cast<long long>(t.minute) - minute) <= 2;
}

bool GuildPlaceExeTask::canRun() {
    const norr::LocalTime t = norr::localTime();
    if (inGuildMinutes(t)) return true;
    // A refusal also moves due, counted from now because the old due time may already have passed.
    due = timerAdd(timerNow(), waitForGuildMinutes(t));
    return false;
}

GuildPlaceExitTask::GuildPlaceExitTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {
    due = timerAdd(due, kGuildExitDelay);
}

// ---- temple training

TrainingExeTask::TrainingExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

// Exactly 200 still passes; without a robot the task does not run.
bool TrainingExeTask::canRun() { return robot && robot->m_playerInfo.weary <= kTrainingStaminaLimit; }

TrainingAbortTask::TrainingAbortTask(TaskRobot* owner, std::string label)
    : BasicTask(owner, std::move(label), kEntry) {
    due = timerAdd(due, kStopTaskDelay);
}

// ---- single dungeon

SingleBattleTask::SingleBattleTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

void SingleBattleTask::sendRequest() {
    if (!robot) return;
    const int surplus = readSetting(*robot, keys::kSectionSingleDungeon, keys::kSurplusStamina);
    const int campaign = readSetting(*robot, keys::kSectionSingleDungeon, keys::kCampaignId);
    // Stamina equal to the surplus is enough, and campaign 0 is sent; only a negative id stops the
    // request. Leaving here keeps the codes of the previous send.
    if (robot->m_playerInfo.weary < surplus || campaign < 0) return;
    const bool sweep = readSetting(*robot, keys::kSectionSingleDungeon, keys::kUseSweep) > 0;
    // Both codes change together so that the awaited reply belongs to the request sent. The queue
    // finds tasks by sendCode, so a lookup with one fixed code can miss this task; findQueued
    // tries both.
    sendCode = replyCode = sweep ? CODE_SINGLE_BATTLE_SWEEP : CODE_SINGLE_BATTLE;
    Json::Value body(Json::objectValue);
    body["templateId"] = campaign;
    body["cmd"] = sendCode;
    BasicTask::execute(&body);
}

SingleBattleTask* SingleBattleTask::findQueued(WatingTaskQueue& queue) {
    for (int code : {CODE_SINGLE_BATTLE, CODE_SINGLE_BATTLE_SWEEP})
        if (auto* task = queue.findAs<SingleBattleTask>(code)) return task;
    return nullptr;
}

// ---- reply handlers

void handleMazeWipeOutReqReply(TaskRobot& robot, const Reply& reply) {
    // Written before the result is checked, so a failed query reports its end too.
    writeOutcome(robot, {"地下迷宫查询结束", "地下迷宫查询结束"});
    int result = -1, towerIndex = 0, towerMaxIndex = 0;
    if (!reply.result(result) || result != 0) return;
    const Json::Value* data = reply.data();
    if (!data || !jsonInt(*data, "towerIndex", towerIndex) || !jsonInt(*data, "towerMaxIndex", towerMaxIndex)) return;
    // A missing query task only skips storing the figures; the sweep is still queued.
    if (auto* query = robot.m_pTaskQueue->findAs<MazeWipeOutReq>(CODE_MAZE_WIPE_OUT_REQ)) {
        query->towerIndex = towerIndex;
        query->towerMaxIndex = towerMaxIndex;
    }
    // If a sweep is already queued, add destroys this one and the queued sweep keeps its earlier
    // floor.
    robot.m_pTaskQueue->add(std::make_unique<MazeWipeOut>(&robot, taskLabel(MazeWipeOut::kEntry), towerIndex));
}

void handleMazeWipeOutReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, {"逐层扫荡完毕", "逐层扫荡完毕"}, {"扫荡失败", "扫荡失败"});
}

void handleMazeNoticeReply(TaskRobot& robot, const Reply& reply) {
    reply.checkedEnvelope(robot);
}

void handleGuildPlaceExeReply(TaskRobot& robot, const Reply& reply) {
    if (!reportEnvelopeReply(robot, reply, {"进入公会秘境", "进入公会秘境"}, {nullptr, "无法进入公会秘境"})) return;
    // Queued only after a successful entry, so a refused one leaves no exit task behind.
    queueFollowUp<GuildPlaceExitTask>(robot);
}

// The realm's state ("data"."isOpen") drives nothing: the entry task's own gates decide.
void handleGuildPlaceStateReply(TaskRobot&, const Reply&) {}

void handleTrainingExeReply(TaskRobot& robot, const Reply& reply) {
    if (!reportEnvelopeReply(robot, reply, {"修行神殿开始", "修行神殿开始"}, {"无法修行神殿", "修行神殿失败"})) return;
    queueFollowUp<TrainingAbortTask>(robot);
}

void handleTrainingAbortReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, {"退出修行神殿", "退出修行神殿"}, {"无法退出修行神殿", "退出修行神殿失败"});
}

void handleSingleBattleReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, {"单人副本完毕", "单人副本完毕"}, {"无法进入单人副本", "单人副本完毕"});
}

}  // namespace ZDEng
