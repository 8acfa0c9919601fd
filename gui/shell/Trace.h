// The program's diagnostic channel: engine debug lines, page traces and the notices of Qt and its web
// engine, shown nowhere. With NORRWISP_TRACE=1 in the environment they go to standard error, through
// ConsoleWriter: a caller (often an engine thread holding the engine's locks) only formats the line and
// queues it, and never waits for the stream.
//
// Threads: any thread.
#pragma once

#include <QString>

namespace norr::gui {

class PositionState;

// Formats and traces one line for a position, as a log line of that position.
void trace(const PositionState& position, const QString& text);
// Traces one line as given (a line feed is added).
void traceLine(const QString& text);
bool traceEnabled();

// Sends Qt's own messages (its warnings and those of the web engine's Qt side) to the trace instead of
// the console; a fatal message still reaches standard error before the program ends. Call once, before
// the application object exists, so that start-up notices are caught too.
void routeQtMessagesToTrace();

}  // namespace norr::gui
