/*
 * Copies the engine's typed snapshot into the program's own, with labels converted from UTF-8 to
 * QString and task states mapped by name. Tasks keep the order the engine gave them, as nothing is
 * sorted here.
 */
#include "engine/EngineSnapshot.h"

namespace norr::gui {
namespace {

// Mapped case by case, so the two enums need not share numeric values; a state not named here
// reads as Waiting.
SnapshotTask::State taskState(ZDEng::TaskSnapshot::State state) {
    switch (state) {
    case ZDEng::TaskSnapshot::Selected: return SnapshotTask::State::Selected;
    case ZDEng::TaskSnapshot::Done: return SnapshotTask::State::Done;
    default: return SnapshotTask::State::Waiting;
    }
}

}  // namespace

RobotSnapshot fromEngineSnapshot(const ZDEng::RobotSnapshot& snapshot) {
    RobotSnapshot out;
    out.robotId = snapshot.robotId;
    out.ready = snapshot.ready;
    out.running = snapshot.running;
    out.awaitCode = snapshot.awaitCode;
    out.awaitMs = snapshot.awaitMs;
    out.sinceRequestMs = snapshot.sinceRequestMs;
    out.sinceReplyMs = snapshot.sinceReplyMs;
    out.tasks.reserve(snapshot.tasks.size());
    for (const ZDEng::TaskSnapshot& task : snapshot.tasks) {
        // The values fill SnapshotTask by position, so their order must follow its member
        // declarations.
        out.tasks.push_back(SnapshotTask{QString::fromStdString(task.label), task.code, task.reply, task.priority,
                                         task.quiet, taskState(task.state), task.dueInMs});
    }
    return out;
}

}  // namespace norr::gui
