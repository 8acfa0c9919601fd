#include "robot/ReplyEnvelope.h"

#include "robot/Reply.h"

namespace ZDEng {

bool parseReply(ZD::Net::ZDPacket* packet, ReplyEnvelope& out, int robotId) {
    const Reply reply(packet);
    const ReplyEnvelope* envelope = reply.checkedEnvelope(robotId);
    if (!envelope) return false;
    out = *envelope;
    return true;
}

}  // namespace ZDEng
