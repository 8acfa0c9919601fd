// The robot's reply handlers, one per packet code that has one. The robot's dispatch calls them after
// its awaited-code gate; each family of tasks defines the handlers of its own codes.
// Runs on the dispatch thread, inside the engine lock.
#pragma once

namespace ZD::Net {
class ZDPacket;
}

namespace ZDEng {

class TaskRobot;
using ReplyHandler = void (*)(TaskRobot& robot, ZD::Net::ZDPacket* packet);

// The ready handshake (4097): the robot learns its id, fills its PlayerInfo and reports RobotReady.
void handleReadyReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);

// Player information (4098; 4562 also comes here after its own handler).
void handlePlayerInfoReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);

// Daily chores.
void handleSigninReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);        // 4113
void handleTakeAwardReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);     // 4129
void handleTakeAwardExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);     // 4130
void handleLevyExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);          // 4131
void handleAstrologyExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);     // 4513
void handleAstrologyAbortReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);   // 4514
void handleContributeExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);    // 4529
void handlePrayExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);          // 4530
void handlePrayTimeReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);      // 4531

// Backpack clean-up.
void handleClearPackageExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);         // 4561
void handleClearPackageSettingExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);  // 4562

// Battles and arenas.
void handleLaunchBattleReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);  // 4177
void handleLaunchBattleExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);  // 4178
void handleMultiBattleExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);   // 4241
void handleMultiBattleReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);   // 4242
void handleFightBossReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);        // 4417
void handleMiningInFieldReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);    // 4545

// Maze, guild realm, temple training and single dungeons.
void handleSingleBattleReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);     // 4225 and 4226
void handleMazeNoticeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);       // 4273
void handleMazeWipeOutReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);      // 4274
void handleMazeWipeOutReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);   // 4275
void handleGuildPlaceExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);    // 4433
void handleGuildPlaceStateReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);  // 4434
void handleTrainingExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);      // 4449
void handleTrainingAbortReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);    // 4450

// Farm chores: every code from 4257 to 4263, after the table's own handler.
void handleFarmReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);

// Mine collection and quest rewards.
void handleMiningExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);              // 4465
void handleTakeMissionAwardReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);    // 4481
void handleTakeMissionAwardExeReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);    // 4482
void handleMiningReqReply(TaskRobot& robot, ZD::Net::ZDPacket* packet);              // 4483

}  // namespace ZDEng
