// The open positions as the engine router, the main frame and the position windows share them: the
// registry of each open position's PositionState, whose log the output pane shows (current) and whose
// window is in front (active).
//
// Threads: any thread. The registry has its own lock; current and active are written on the GUI thread,
// and the engine's threads read active (a command for robot 0 goes to the window in front).
#pragma once

#include <atomic>

#include "shell/PositionRegistry.h"

namespace norr::gui {

struct SharedPositions {
    PositionRegistry positions;
    std::atomic<int> currentPosition{0};  // whose log the output pane shows
    std::atomic<int> activePosition{0};   // the active position window's number; 0: none
};

}  // namespace norr::gui
