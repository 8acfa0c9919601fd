// Switching a position's auto-play, the one way the run button, the play plan, the watchdog's resume
// and the program's actions all take: the model keeps the switch (PositionModel::autoPlay) and the
// engine's robot gets the SetRun command. The engine answers false when it has no robot for the
// position; nothing more is done then.
//
// Threads: GUI thread only (the model's).
#pragma once

namespace norr::gui {

class EngineHandle;
class PositionModel;

// `byCommand`: asked from outside the position's window (ProgramActions), which holds against the play
// plan as a press of the run button does. `engine` may be null (no engine: the model alone).
void switchAutoPlay(PositionModel& position, EngineHandle* engine, bool on, bool byCommand);

}  // namespace norr::gui
