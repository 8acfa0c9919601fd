// The host's read-only view of a robot (ZDEngine::describeRobot): whether it is ready and running, the
// reply it awaits and since when, the time since its last request and its last frame from the movie,
// and its queued tasks by due time, as one compact UTF-8 JSON object:
//   {"robotId":1,"ready":true,"running":true,"awaitCode":4131,"awaitMs":12000,
//    "sinceRequestMs":3400,"sinceReplyMs":1200,
//    "tasks":[{"label":"签到任务询问","code":4113,"reply":0,"priority":9.2,"quiet":true,
//              "state":"waiting","dueInMs":-200}]}
// awaitCode and awaitMs are 0 when nothing is awaited; sinceRequestMs and sinceReplyMs are -1 when
// nothing was sent or received yet; dueInMs is negative for an overdue task; tasks are ordered by
// dueInMs, ties in queue order.
//
// The same figures as plain values (ZDEngine::snapshotRobot) are taken first; the text is written from
// them, so the two forms cannot disagree.
//
// Threads: the caller of takeRobotSnapshot and robotSnapshot holds the engine lock (the robot and its
// queue are read as they stand); nothing is changed, so any thread may ask. robotSnapshotText reads
// only its argument.
#pragma once

#include <cstdint>
#include <string>

#include "ZDEngine.h"

namespace ZDEng {

class BasicRobot;

// `now` is the timer value (TaskTimer.h) the ages and due times are measured from. Writes every member
// of `out`; the room of its task list is reused.
void takeRobotSnapshot(const BasicRobot& robot, std::int32_t now, RobotSnapshot& out);
// The compact UTF-8 JSON text of a snapshot.
std::string robotSnapshotText(const RobotSnapshot& snapshot);
// The text of the robot's snapshot now: takeRobotSnapshot, then robotSnapshotText.
std::string robotSnapshot(const BasicRobot& robot, std::int32_t now);

}  // namespace ZDEng
