// The engine's typed snapshot of a robot (ZDEngine::snapshotRobot) as the program reads it: the same
// figures as the engine's snapshot text read by parseRobotSnapshot, without the text in between.
//
// Threads: any thread; a pure function.
#pragma once

#include "ZDEngine.h"
#include "engine/RobotSnapshot.h"

namespace norr::gui {

RobotSnapshot fromEngineSnapshot(const ZDEng::RobotSnapshot& snapshot);

}  // namespace norr::gui
