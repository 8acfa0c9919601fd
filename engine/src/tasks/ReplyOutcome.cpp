/*
 * Turns an envelope reply into a success flag and the matching pair of host lines.
 */
#include "tasks/ReplyOutcome.h"

#include "Gbk.h"
#include "robot/Reply.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"

namespace ZDEng {

void writeOutcome(const TaskRobot& robot, const OutcomeLines& lines) {
    if (lines.log) robot.m_pHost->log(robot.m_robotId, norr::gbk(lines.log));
    if (lines.debug) robot.m_pHost->debug(robot.m_robotId, norr::gbk(lines.debug));
}

bool reportEnvelopeReply(const TaskRobot& robot, const Reply& reply, const OutcomeLines& succeeded,
                         const OutcomeLines& failed) {
    const ReplyEnvelope* envelope = reply.checkedEnvelope(robot);
    // A malformed reply gets neither pair, and the caller sees the same false as for a nonzero
    // result.
    if (!envelope) return false;
    const bool ok = envelope->result == 0;
    writeOutcome(robot, ok ? succeeded : failed);
    return ok;
}

}  // namespace ZDEng
