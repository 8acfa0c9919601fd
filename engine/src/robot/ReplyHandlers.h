// The robot's reply handlers, one per packet code that has one. The robot's dispatch calls them after
// its awaited-code gate; each family of tasks defines the handlers of its own codes.
// Runs on the dispatch thread, inside the engine lock.
#pragma once

#include "robot/Reply.h"

namespace ZDEng {

class TaskRobot;
// A handler reads the packet through `reply`, which the dispatch reads once for all of the code's handlers.
using ReplyHandler = void (*)(TaskRobot& robot, const Reply& reply);

// The ready handshake (4097): the robot learns its id, fills its PlayerInfo and reports RobotReady.
void handleReadyReply(TaskRobot& robot, const Reply& reply);

// Player information (4098; 4562 also comes here after its own handler).
void handlePlayerInfoReply(TaskRobot& robot, const Reply& reply);

// Daily chores.
void handleSigninReqReply(TaskRobot& robot, const Reply& reply);        // 4113
void handleTakeAwardReqReply(TaskRobot& robot, const Reply& reply);     // 4129
void handleTakeAwardExeReply(TaskRobot& robot, const Reply& reply);     // 4130
void handleLevyExeReply(TaskRobot& robot, const Reply& reply);          // 4131
void handleAstrologyExeReply(TaskRobot& robot, const Reply& reply);     // 4513
void handleAstrologyAbortReply(TaskRobot& robot, const Reply& reply);   // 4514
void handleContributeExeReply(TaskRobot& robot, const Reply& reply);    // 4529
void handlePrayExeReply(TaskRobot& robot, const Reply& reply);          // 4530
void handlePrayTimeReqReply(TaskRobot& robot, const Reply& reply);      // 4531

// Backpack clean-up.
void handleClearPackageExeReply(TaskRobot& robot, const Reply& reply);         // 4561
void handleClearPackageSettingExeReply(TaskRobot& robot, const Reply& reply);  // 4562

// Battles and arenas.
void handleLaunchBattleReqReply(TaskRobot& robot, const Reply& reply);  // 4177
void handleLaunchBattleExeReply(TaskRobot& robot, const Reply& reply);  // 4178
void handleMultiBattleExeReply(TaskRobot& robot, const Reply& reply);   // 4241
void handleMultiBattleReqReply(TaskRobot& robot, const Reply& reply);   // 4242
void handleFightBossReply(TaskRobot& robot, const Reply& reply);        // 4417
void handleMiningInFieldReply(TaskRobot& robot, const Reply& reply);    // 4545

// Maze, guild realm, temple training and single dungeons.
void handleSingleBattleReply(TaskRobot& robot, const Reply& reply);     // 4225 and 4226
void handleMazeNoticeReply(TaskRobot& robot, const Reply& reply);       // 4273
void handleMazeWipeOutReply(TaskRobot& robot, const Reply& reply);      // 4274
void handleMazeWipeOutReqReply(TaskRobot& robot, const Reply& reply);   // 4275
void handleGuildPlaceExeReply(TaskRobot& robot, const Reply& reply);    // 4433
void handleGuildPlaceStateReply(TaskRobot& robot, const Reply& reply);  // 4434
void handleTrainingExeReply(TaskRobot& robot, const Reply& reply);      // 4449
void handleTrainingAbortReply(TaskRobot& robot, const Reply& reply);    // 4450

// Farm chores: every code from 4257 to 4263, after the table's own handler.
void handleFarmReply(TaskRobot& robot, const Reply& reply);

// Mine collection and quest rewards.
void handleMiningExeReply(TaskRobot& robot, const Reply& reply);              // 4465
void handleTakeMissionAwardReqReply(TaskRobot& robot, const Reply& reply);    // 4481
void handleTakeMissionAwardExeReply(TaskRobot& robot, const Reply& reply);    // 4482
void handleMiningReqReply(TaskRobot& robot, const Reply& reply);              // 4483

}  // namespace ZDEng
