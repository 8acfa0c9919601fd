// A line of the program's own in a position's log (the watchdog's, the alerts'): where an engine line
// goes, it goes too — the position's log for the output pane, the headless echo, and the position's
// state model.
//
// Threads: GUI thread only (the model is written directly).
#pragma once

#include <QString>

namespace norr::gui {

class LogEcho;
class PositionState;
class ProgramModel;

// Returns the line as the output pane shows it. `echo` and `model` may be null (none kept).
QString writeProgramLine(LogEcho* echo, ProgramModel* model, PositionState& position, const QString& text);

// A problem of a position as standard error says it: "Norrwisp: 位置N: text" on one line. Queued to the
// standard error's ConsoleWriter, so any thread may call it and none waits for the stream.
void writeProblemToStandardError(int position, const QString& text);

}  // namespace norr::gui
