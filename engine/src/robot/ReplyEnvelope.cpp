/*
 * Runs Reply's envelope check on a single packet and copies the envelope out before that Reply
 * ends.
 */
#include "robot/ReplyEnvelope.h"

#include "robot/Reply.h"

namespace ZDEng {

bool parseReply(ZD::Net::ZDPacket* packet, ReplyEnvelope& out, const BasicRobot& robot) {
    const Reply reply(packet);
    const ReplyEnvelope* envelope = reply.checkedEnvelope(robot);
    if (!envelope) return false;
    out = *envelope;
    return true;
}

}  // namespace ZDEng
