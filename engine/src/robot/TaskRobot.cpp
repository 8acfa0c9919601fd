#include "robot/TaskRobot.h"

#include <string>

#include "robot/JsonRead.h"
#include "robot/PlayerInfoFill.h"
#include "robot/ReadyIds.h"
#include "robot/RobotHost.h"
#include "robot/ReplyRoutes.h"
#include "task/RobotSettings.h"
#include "task/WatingTaskQueue.h"
#include "net/ZDPacket.h"

namespace ZDEng {

TaskRobot::TaskRobot(int sock, RobotHost& host) : BasicRobot(sock, host) {
    m_pTaskQueue = std::make_unique<WatingTaskQueue>(this);
}

TaskRobot::~TaskRobot() = default;

void TaskRobot::tick() {
    // The rebuild runs even while auto-play is off, so the queue is ready when auto-play starts.
    if (m_rebuildPending) {
        m_rebuildPending = false;
        rebuildTaskQueue(*this);
    }
    BasicRobot::tick();
}

void TaskRobot::handlePacket(ZD::Net::ZDPacket* packet) {
    if (!packet) return;
    frameReceived();
    const int code = packet->getCode();
    if (m_awaitCode > 0 && m_awaitCode != code) return;
    m_awaitCode = 0;
    const Reply reply(packet);  // read once, for every handler of the code
    for (ReplyHandler handler : replyHandlerListFor(code)) handler(*this, reply);
}

void TaskRobot::handleCommand(const Json::Value& cmd) {
    int code = 0;
    const Json::Value* confs = jsonMember(cmd, "confs");
    if (jsonInt(cmd, "cmd", code) && code == SetConfs && confs && !confs->isNull()) {
        m_rebuildPending = true;
        m_confs = *confs;
        return;
    }
    BasicRobot::handleCommand(cmd);
}

void handleReadyReply(TaskRobot& robot, const Reply& reply) {
    const Json::Value* data = reply.data();
    if (!data) return;
    int isReady = 0;
    if (!jsonInt(*data, "isReady", isReady) || isReady < 1) return;
    int readyId = 1;
    jsonInt(*data, "readyId", readyId);
    // Anyone on this machine can open the link: only a position may be claimed, and only once.
    if (robot.isReady()) {
        const std::string line = "ready handshake ignored: already ready as " + std::to_string(robot.m_robotId);
        robot.m_pHost->debug(robot.m_robotId, line.c_str());
        return;
    }
    if (!isReadyId(readyId)) {
        const std::string line = "ready handshake refused: readyId " + std::to_string(readyId) + " is not a position";
        robot.m_pHost->debug(robot.m_robotId, line.c_str());
        return;
    }
    robot.m_robotId = readyId;
    if (const Json::Value* player = reply.playerInfo()) {
        // Our movie puts the player members directly in "PlayerInfo"; a "data" member inside it is
        // read as in every other reply.
        fillPlayerInfoMembers(robot.m_playerInfo, *player);
        fillPlayerInfo(robot.m_playerInfo, *player);
    }
    robot.m_pHost->command(robot.m_robotId, RobotReady, reinterpret_cast<const char*>(&robot.m_playerInfo));
}

}  // namespace ZDEng
