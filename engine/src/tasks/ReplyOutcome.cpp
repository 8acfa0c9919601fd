#include "tasks/ReplyOutcome.h"

#include "Gbk.h"
#include "net/ZDPacket.h"
#include "robot/JsonRead.h"
#include "robot/ReplyEnvelope.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"

namespace ZDEng {

void writeOutcome(const TaskRobot& robot, const OutcomeLines& lines) {
    if (lines.log) robot.m_pHost->log(robot.m_robotId, norr::gbk(lines.log));
    if (lines.debug) robot.m_pHost->debug(robot.m_robotId, norr::gbk(lines.debug));
}

bool reportEnvelopeReply(const TaskRobot& robot, ZD::Net::ZDPacket* packet, const OutcomeLines& succeeded,
                         const OutcomeLines& failed) {
    ReplyEnvelope envelope;
    if (!parseReply(packet, envelope, robot)) return false;
    const bool ok = envelope.result == 0;
    writeOutcome(robot, ok ? succeeded : failed);
    return ok;
}

const Json::Value* replyData(ZD::Net::ZDPacket* packet) {
    const Json::Value* body = packet ? packet->getJson() : nullptr;
    const Json::Value* data = body ? jsonMember(*body, "data") : nullptr;
    return data && !data->isNull() ? data : nullptr;
}

}  // namespace ZDEng
