// The program's side of the engine listener: routes every engine callback to the state of the position
// it names. Movie requests go to the position's movie-call queue; log lines, and debug lines for the
// chore outcomes they report, to the one log path (PositionLog: the position's log, the history, the
// console and the model, the outcome read there once); the ready report and player updates to the
// model's player record and the history's figures (HistoryWriter only queues them). The windows take
// their changes from the state model, so no callback ever waits for the GUI thread. Callbacks for a
// position that is not open are dropped.
//
// The state model (ProgramModel, GUI thread only) hears of the ready report and player updates by calls
// queued onto the GUI thread: a callback hands over a copy and returns. A debug line is converted only
// when it may be an outcome (or the trace shows it), since the engine writes many debug lines.
//
// Threads: the engine's threads (and the GUI thread inside ZDEngine::onCommand). Touches only
// lock-guarded state (the shared positions, PositionState, the log path, and its own
// m_saidLock over what it said of an unreadable settings file) and queues to the model.
#pragma once

#include <QString>

#include <array>
#include <string>

#include "Mutex.h"
#include "PositionCount.h"
#include "ZDEngine.h"

class SettingsStore;

namespace norr::gui {

class HistoryWriter;
class PositionLog;
class PositionState;
class ProgramModel;
struct SharedPositions;

class EngineRouter {
public:
    // What the router reaches, none owned. Set up on the GUI thread before the engine starts; the
    // application clears a pointer only once the engine can no longer call.
    struct Context {
        SharedPositions* shared = nullptr;  // must be set before the first callback
        PositionLog* log = nullptr;         // must be set before the first callback
        ProgramModel* model = nullptr;      // GUI thread only: reached by queued calls
        // The settings file; its sendPositionSettings runs here, in RobotReady. Null: nothing is sent.
        SettingsStore* settings = nullptr;
        HistoryWriter* history = nullptr;   // the figures; null when the history is off
    };

    explicit EngineRouter(Context& context) : m_context(context) {}

    void onCommand(int robotId, int type, const char* data);
    void onDebug(int robotId, const char* text);
    void onLog(int robotId, const char* text);

private:
    // Sends the position's settings at its ready report. When they cannot be sent, the position's log
    // and standard error say why, once per start and state of the file, and the model keeps the reason.
    void sendSettings(int robotId, PositionState& position);
    void queuePlayer(int position, const ZDEng::PlayerInfo& player, bool ready);

    Context& m_context;
    Mutex m_saidLock;
    // Per position, the settings file's state last said to be unreadable; empty: none.
    std::array<std::string, kPositionCount + 1> m_saidSettingsState GUARDED_BY(m_saidLock);  // by position, [1] up
};

}  // namespace norr::gui
