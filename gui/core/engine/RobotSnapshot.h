// What the host reads of a robot's snapshot (EngineHandle::describeRobot): whether it is ready and
// playing, which reply it awaits since when, and its queued tasks in due order. Members the reader does
// not know are ignored, and a member of the wrong type counts as absent (a task without a label or a
// due time is left out).
//
// Threads: any thread; a pure function.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace norr::gui {

// One queued task of the robot.
struct SnapshotTask {
    enum class State { Waiting, Selected, Done };  // Done: sent, leaves the queue at the next tick
    QString label;
    int code = 0;          // the request's code
    int reply = 0;         // the awaited reply's code; 0: none
    double priority = 0;   // larger runs first
    bool quiet = false;    // runs without a log line
    State state = State::Waiting;
    int dueInMs = 0;       // negative when overdue
    bool operator==(const SnapshotTask&) const = default;
};

struct RobotSnapshot {
    int robotId = 0;
    bool ready = false;
    bool running = false;
    int awaitCode = 0;  // 0: no reply awaited
    int awaitMs = 0;    // how long the awaited reply has been awaited
    int sinceRequestMs = -1;  // since the last request to the movie; -1: never
    int sinceReplyMs = -1;    // since the last frame from the movie; -1: never
    std::vector<SnapshotTask> tasks;  // by due time, ties in queue order
    bool operator==(const RobotSnapshot&) const = default;
};

// The snapshot in `json`; nullopt for an empty text (no such robot) or one that is not a JSON object.
std::optional<RobotSnapshot> parseRobotSnapshot(const std::string& json);

// The snapshot as it would read `ms` milliseconds after it was taken: every task due that much sooner,
// the awaited reply and the last request and reply that much older.
RobotSnapshot agedSnapshot(RobotSnapshot snapshot, int ms);

}  // namespace norr::gui
