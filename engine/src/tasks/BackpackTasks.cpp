/*
 * Sells backpack items in two steps: one task sends the highest grade to sell for one item type,
 * and a successful reply arms a second task that asks for the sale. The armed flag is the only
 * link between the steps. The reply handler looks for the second task in the robot's queue, so
 * without it there the setting leads to no sale.
 */
#include "tasks/BackpackTasks.h"

#include <json/value.h>

#include "Gbk.h"
#include "SettingsKeys.h"
#include "robot/ReplyEnvelope.h"
#include "robot/ReplyHandlers.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"
#include "task/RobotSettings.h"
#include "task/TaskCatalogue.h"
#include "task/WatingTaskQueue.h"
#include "tasks/ReplyOutcome.h"

namespace ZDEng {

namespace SK = norr::SettingsKeys;

namespace {

constexpr std::int32_t kOneMinute = 60000;
constexpr std::int32_t kOneHour = 3600000;

int basicSetting(const TaskRobot* robot, const char* key) {
    return robot ? readSetting(*robot, SK::kSectionBasic, key) : 0;
}

// The highest grade sold of an item type; every type but equipment and runes reads the potion level.
int maxGradeOf(const TaskRobot* robot, std::int32_t type) {
    switch (type) {
    case 1:
        return basicSetting(robot, SK::kSellEquipmentLevel);
    case 2:
        return basicSetting(robot, SK::kRuneLevel);
    default:
        return basicSetting(robot, SK::kPotionLevel);
    }
}

}  // namespace

ClearPackageSettingExeTask::ClearPackageSettingExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {
    const std::pair<const char*, std::int32_t> switches[] = {
        {SK::kSellEquipment, 1}, {SK::kSellRunes, 2}, {SK::kSellPotions, 3}};
    for (const auto& [key, type] : switches)
        if (basicSetting(robot, key) == 1) itemTypes.push_back(type);
}

void ClearPackageSettingExeTask::sendRequest() {
    const auto n = static_cast<std::int32_t>(itemTypes.size());
    // An empty list must leave here, since the modulo below would divide by zero.
    if (n == 0) return;
    const std::int32_t type = itemTypes[static_cast<std::size_t>(typeIndex % n)];
    // The grade is read at each send, while the choice of types stays as the constructor found it.
    const int grade = maxGradeOf(robot, type);
    typeIndex = (typeIndex + 1) % n;
    Json::Value body(Json::objectValue);
    body["type"] = type;
    body["maxGrade"] = grade;
    body["cmd"] = CODE_CLEAR_PACKAGE_SETTING_EXE;
    BasicTask::execute(&body);
    // With three types, sending 1, 2 and 3 moves typeIndex to 1, 2 and 0, so the waits are a
    // minute, an hour and a minute. A single type leaves it at 0, which is also the last slot, and
    // waits an hour.
    period = typeIndex == n - 1 ? kOneHour : kOneMinute;
}

ClearPackageExeTask::ClearPackageExeTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

// Asking uses up the flag, so a true answer must be followed by the send. Two successful settings
// before the next call still give one sale.
bool ClearPackageExeTask::canRun() {
    if (!armed) return false;
    armed = false;
    return true;
}

// 4562: a successful setting arms the sale. (The robot's dispatch then hands the same packet to the
// player-information handling.)
void handleClearPackageSettingExeReply(TaskRobot& robot, const Reply& reply) {
    const ReplyEnvelope* envelope = reply.checkedEnvelope(robot);
    if (!envelope) return;
    if (envelope->result != 0) {
        writeOutcome(robot, OutcomeLines{"背包设置失败", "背包设置失败"});
        return;
    }
    robot.m_pHost->debug(robot.m_robotId, norr::gbk("背包设置成功"));
    robot.m_pHost->log(robot.m_robotId, norr::gbk("背包设置成功"));
    if (auto* sale = robot.m_pTaskQueue->findAs<ClearPackageExeTask>(CODE_CLEAR_PACKAGE_EXE)) sale->armed = true;
}

// 4561
void handleClearPackageExeReply(TaskRobot& robot, const Reply& reply) {
    reportEnvelopeReply(robot, reply, OutcomeLines{"装备清理成功", "装备清理成功"},
                        OutcomeLines{"无法进行装备清理", "装备清理失败"});
}

}  // namespace ZDEng
