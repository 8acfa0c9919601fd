// The position windows' diagnostic channel: engine debug lines and page traces, formatted like log
// lines but shown nowhere. With NORRWISP_TRACE=1 in the environment they go to standard error.
//
// Threads: any thread.
#pragma once

#include <QString>

namespace norr::gui {

class PositionState;

// Formats and traces one line for a position.
void trace(const PositionState& position, const QString& text);
bool traceEnabled();

}  // namespace norr::gui
