// What the host reads of a robot's snapshot (EngineHandle::describeRobot): whether it is ready and
// playing, and which reply it awaits since when. Members the reader does not know are ignored, and a
// member of the wrong type counts as absent.
//
// Threads: any thread; a pure function.
#pragma once

#include <optional>
#include <string>

namespace norr::gui {

struct RobotSnapshot {
    int robotId = 0;
    bool ready = false;
    bool running = false;
    int awaitCode = 0;  // 0: no reply awaited
    int awaitMs = 0;    // how long the awaited reply has been awaited
};

// The snapshot in `json`; nullopt for an empty text (no such robot) or one that is not a JSON object.
std::optional<RobotSnapshot> parseRobotSnapshot(const std::string& json);

}  // namespace norr::gui
