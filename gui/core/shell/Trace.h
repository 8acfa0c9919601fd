// The program's diagnostic channel: the engine's debug lines, the browser host's traces, the game
// pages' console and the notices of Qt and its web engine, shown nowhere in the window. They are Qt
// logging categories, switched by Qt's own rules (QT_LOGGING_RULES, a QT_LOGGING_CONF file):
//
//   norrwisp.engine   the engine's debug lines per position (link traffic, loop passes, format errors),
//                     and the engine's own trace, which it writes to standard error itself: the engine
//                     handle hands it this category's debug switch (ZDEngine::setTraceEnabled)
//   norrwisp.browser  each position's browser host: page alerts, the swap of the game object, calls
//                     into the movie, refused windows and origins
//   norrwisp.page     the game pages' JavaScript console
//
// By default every category is off, Qt's own included, so the console carries the program's lines
// only. NORRWISP_TRACE=1 turns the norrwisp categories' debug output on and leaves Qt's categories at
// Qt's defaults (its warnings shown); QT_LOGGING_RULES overrides either, e.g.
// QT_LOGGING_RULES="norrwisp.browser.debug=true". What a rule lets through goes to standard error
// through ConsoleWriter: the caller (often an engine thread holding the engine's locks) only formats
// the line and queues it, and never waits for the stream.
//
// Threads: any thread; installTrace once on the main thread before the application object exists.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace norr::gui {

class PositionState;

Q_DECLARE_LOGGING_CATEGORY(lcEngine)
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)
Q_DECLARE_LOGGING_CATEGORY(lcPage)

// Whether the user asked for the trace with NORRWISP_TRACE=1 (read once).
bool traceRequested();

// The filter rules the program sets before the environment's own: all off, or with `traceRequested`
// the norrwisp categories' debug output on and Qt's categories as Qt has them.
QString traceFilterRules(bool traceRequested);

// Sets the filter rules for traceRequested() and sends every message a rule lets through (Qt's own and
// the web engine's Qt side among them) to standard error; a fatal message is written at once, before
// the program ends. Call once, before the application object exists, so that start-up notices are
// caught too.
void installTrace();

// The console line for one message: a norrwisp category's text as it is, anything else as
// "qt LEVEL[ CATEGORY]: text".
QString traceConsoleLine(QtMsgType type, const char* category, const QString& message);

// Traces a line of a position, formatted as a log line of that position, in `category`.
void trace(const QLoggingCategory& category, const PositionState& position, const QString& text);

}  // namespace norr::gui
