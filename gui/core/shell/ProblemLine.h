// A problem of a position said on standard error as well as in its log, for a script or a user of the
// line commands who would otherwise miss it (a line of the log goes through PositionLog).
//
// Threads: any thread.
#pragma once

#include <QString>

namespace norr::gui {

// A problem of a position as standard error says it: "Norrwisp: 位置N: text" on one line. Queued to the
// standard error's ConsoleWriter, so any thread may call it and none waits for the stream.
void writeProblemToStandardError(int position, const QString& text);

}  // namespace norr::gui
