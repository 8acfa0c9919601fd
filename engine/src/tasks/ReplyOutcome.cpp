#include "tasks/ReplyOutcome.h"

#include "Gbk.h"
#include "ZDEngine.h"
#include "robot/Reply.h"
#include "robot/TaskRobot.h"

namespace ZDEng {

void writeOutcome(const TaskRobot& robot, const OutcomeLines& lines) {
    if (lines.log) ZDEngine::outputLogById(robot.m_robotId, norr::gbk(lines.log));
    if (lines.debug) ZDEngine::outputDebugById(robot.m_robotId, norr::gbk(lines.debug));
}

bool reportEnvelopeReply(const TaskRobot& robot, const Reply& reply, const OutcomeLines& succeeded,
                         const OutcomeLines& failed) {
    const ReplyEnvelope* envelope = reply.checkedEnvelope(robot.m_robotId);
    if (!envelope) return false;
    const bool ok = envelope->result == 0;
    writeOutcome(robot, ok ? succeeded : failed);
    return ok;
}

}  // namespace ZDEng
