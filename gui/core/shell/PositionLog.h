// The one way a line of a position's log goes out, whoever wrote it: the engine (EngineRouter), the
// program itself (the watchdog, the alerts, the notifier, the position window) or the position's
// browser. Every line goes, in the order written, to the position's log (PositionState, which the
// output pane shows), the history (with its origin), the headless console (LogEcho) and the state model
// (ProgramModel, which the web follows), so each of them holds the same lines in the same order.
//
// An engine line is read for its chore outcome here, once (classifyEngineLine), on the engine's thread;
// the history keeps the outcome with the line, and the model counts it in its tally, which the alerts
// read, and tells the web. A debug line is not shown: it goes on only for the outcome it reports. The
// program's and the browser's lines report no outcome, whatever their text.
//
// Threads: any thread. m_feed->lock keeps one order: it is held while a line goes to the position's
// log, into the history's and the console's queues (each with a lock of its own, taken inside this one
// and never the other way round) and into the queue for the model. That queue is emptied on the GUI
// thread: at once when the line was written there, otherwise by a call queued onto it, so no writer
// waits for the GUI thread. The sinks are set on the GUI thread before the engine starts, and cleared
// only once the engine can no longer call.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>

#include "Mutex.h"
#include "ThreadAnnotations.h"
#include "history/ChoreOutcomes.h"
#include "history/HistoryRecords.h"

namespace norr::gui {

class HistoryWriter;
class LogEcho;
class PositionRegistry;
class PositionState;
class ProgramModel;

class PositionLog {
public:
    explicit PositionLog(PositionRegistry& positions);
    ~PositionLog();
    PositionLog(const PositionLog&) = delete;
    PositionLog& operator=(const PositionLog&) = delete;

    // Not owned; null: not kept there.
    void setHistory(HistoryWriter* history) { m_history = history; }
    void setEcho(LogEcho* echo) { m_echo = echo; }
    void setModel(ProgramModel* model) { m_model = model; }

    // A line of the engine for an open position, converted from GBK (a log line made one line by
    // oneLogLine already).
    void engineLine(PositionState& position, EngineLine kind, const QString& text);
    // A line of the program or the browser in an open position's log; returns it as the pane shows it.
    QString write(PositionState& position, LogOrigin origin, const QString& text);
    // The same for a position by number; nothing when it is not open.
    void write(int position, LogOrigin origin, const QString& text);

    struct Feed;  // the model's queue (PositionLog.cpp)

private:
    // The line (none for a debug line) and its outcome, to every sink in one order.
    QString deliver(PositionState& position, LogOrigin origin, const QString& text, bool shown,
                    std::optional<ChoreOutcome> outcome);

    PositionRegistry& m_positions;
    HistoryWriter* m_history = nullptr;
    LogEcho* m_echo = nullptr;
    ProgramModel* m_model = nullptr;
    // Shared with the calls queued onto the GUI thread, which may come after this is gone.
    std::shared_ptr<Feed> m_feed;
};

}  // namespace norr::gui
