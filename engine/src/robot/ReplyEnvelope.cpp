#include "robot/ReplyEnvelope.h"

#include "Gbk.h"
#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "robot/JsonRead.h"
#include "robot/RobotHost.h"

namespace ZDEng {

bool parseReply(ZD::Net::ZDPacket* packet, ReplyEnvelope& out, const BasicRobot& robot) {
    const Json::Value* body = packet ? packet->getJson() : nullptr;
    ReplyEnvelope read;
    if (!body || !jsonInt(*body, "result", read.result) || !jsonInt(*body, "sceneType", read.sceneType) ||
        !jsonInt(*body, "cmd", read.cmd) || !jsonString(*body, "scene", read.scene)) {
        robot.m_pHost->debug(robot.m_robotId, norr::gbk("回复格式错误"));
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace ZDEng
