#include "task/PlayerInfoTask.h"

#include "ZDEngine.h"
#include "net/ZDPacket.h"
#include "robot/JsonRead.h"
#include "robot/PlayerInfoFill.h"
#include "robot/ReplyHandlers.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"

namespace ZDEng {

PlayerInfoTask::PlayerInfoTask(TaskRobot* owner, std::string label)
    : PeriodicTask(owner, std::move(label), kEntry) {}

// Reply 4098 (and 4562 after its own handler): only a successful reply ("result" the integer 0)
// refreshes the record; then PlayerUpdate, then one GameMessage per message that carries a text.
void handlePlayerInfoReply(TaskRobot& robot, const Reply& reply) {
    int result = -1;
    if (!reply.result(result) || result != 0) return;
    if (const Json::Value* data = reply.data()) fillPlayerInfoMembers(robot.m_playerInfo, *data);
    robot.m_pHost->command(robot.m_robotId, PlayerUpdate, reinterpret_cast<const char*>(&robot.m_playerInfo));
    const Json::Value* messages = reply.message();
    if (!messages || !messages->isArray()) return;
    for (const Json::Value& message : *messages) {
        std::string text;
        if (!jsonString(message, "Message", text)) continue;
        robot.m_pHost->command(robot.m_robotId, GameMessage, text.c_str());
    }
}

}  // namespace ZDEng
