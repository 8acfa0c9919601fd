// Handlers whose task family has not been written yet: they accept the reply and do nothing.
// A family that implements its handlers removes them from here.
#include "robot/ReplyHandlers.h"

namespace ZDEng {

void handleSigninReqReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleTakeAwardReqReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleTakeAwardExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleLevyExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleAstrologyExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleAstrologyAbortReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleContributeExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handlePrayExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handlePrayTimeReqReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleClearPackageExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleClearPackageSettingExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleMiningExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleTakeMissionAwardReqReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleTakeMissionAwardExeReply(TaskRobot&, ZD::Net::ZDPacket*) {}
void handleMiningReqReply(TaskRobot&, ZD::Net::ZDPacket*) {}

}  // namespace ZDEng
