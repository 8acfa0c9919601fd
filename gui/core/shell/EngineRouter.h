// The program's side of the engine listener: routes every engine callback to the state of the position
// it names. Movie requests go to the position's movie-call queue, log lines to its log, the ready report
// and player updates to its player record, and the lines, figures and chore outcomes to the history
// when it is kept (HistoryWriter only queues them), the chores that succeeded to the day's tally
// (ChoreTally, for the alerts); the windows take their changes from the state model, so no callback
// ever waits for the GUI thread. Callbacks for a position that is not open are dropped.
//
// The state model (ProgramModel, GUI thread only) hears of every log line, the ready report and player
// updates, and the chore outcomes by calls queued onto the GUI thread: a callback hands over a copy and
// returns. A debug line is read for its outcome here, on the engine's thread, and only an outcome is
// queued, since the engine writes many debug lines.
//
// Threads: the engine's threads (and the GUI thread inside ZDEngine::onCommand). Touches only
// lock-guarded state (the shared positions, the chore tally, PositionState, and its own
// m_saidLock over what it said of an unreadable settings file) and queues to the model.
#pragma once

#include <QString>

#include <array>
#include <string>

#include "Mutex.h"
#include "ZDEngine.h"
#include "history/ChoreOutcomes.h"

class SettingsStore;

namespace norr::gui {

class ChoreTally;
class HistoryWriter;
class LogEcho;
class PositionState;
class ProgramModel;
struct SharedPositions;

class EngineRouter {
public:
    // What the router reaches, none owned. Set up on the GUI thread before the engine starts; the
    // application clears a pointer only once the engine can no longer call.
    struct Context {
        SharedPositions* shared = nullptr;  // must be set before the first callback
        ChoreTally* chores = nullptr;       // must be set before the first callback
        ProgramModel* model = nullptr;      // GUI thread only: reached by queued calls
        // The settings file; its sendPositionSettings runs here, in RobotReady. Null: nothing is sent.
        SettingsStore* settings = nullptr;
        HistoryWriter* history = nullptr;   // null when the history is off
        LogEcho* echo = nullptr;            // headless copy of the log lines, or null
    };

    explicit EngineRouter(Context& context) : m_context(context) {}

    void onCommand(int robotId, int type, const char* data);
    void onDebug(int robotId, const char* text);
    void onLog(int robotId, const char* text);

private:
    // A line in the position's log, as the engine's own go: the position's log, the history, the
    // headless echo and the model.
    void logLine(int robotId, PositionState& position, const QString& converted);
    // Sends the position's settings at its ready report. When they cannot be sent, the position's log
    // and standard error say why, once per start and state of the file, and the model keeps the reason.
    void sendSettings(int robotId, PositionState& position);
    // The chore outcome the line reports, if any, to the day's tally and the model.
    void countChore(int position, EngineLine kind, const QString& line);
    void queuePlayer(int position, const ZDEng::PlayerInfo& player, bool ready);

    Context& m_context;
    Mutex m_saidLock;
    // Per position, the settings file's state last said to be unreadable; empty: none.
    std::array<std::string, 6> m_saidSettingsState GUARDED_BY(m_saidLock);  // by position, [1] to [5]
};

}  // namespace norr::gui
