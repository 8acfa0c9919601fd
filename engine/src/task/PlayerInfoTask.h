// Player information refresh: asks the movie for the character's figures every 30 s (4098). The reply
// refreshes the robot's PlayerInfo and passes the game's pending messages on to the host.
// Threads: dispatch thread, inside the engine lock.
#pragma once

#include "task/PeriodicTask.h"

namespace ZDEng {

class PlayerInfoTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::PlayerInfo;
    PlayerInfoTask(TaskRobot* robot, std::string name);
};

}  // namespace ZDEng
