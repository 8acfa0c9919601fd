// The program's side of the engine listener: routes every engine callback to the state of the position
// it names. Movie requests go to the position's movie-call queue, log lines to its log, the ready report
// and player updates to its player record and the panel's name slot, and the lines, figures and chore
// outcomes to the history when it is kept (HistoryWriter only queues them), the chores that succeeded to
// the day's tally (ChoreTally, for the alerts); window changes are left
// for the position window's timer, so no callback ever waits for the GUI thread. Callbacks for a
// position that is not open are dropped.
//
// The state model (ProgramModel, GUI thread only) hears of every log line, the ready report and player
// updates, and the chore outcomes by calls queued onto the GUI thread: a callback hands over a copy and
// returns. A debug line is read for its outcome here, on the engine's thread, and only an outcome is
// queued, since the engine writes many debug lines.
//
// Threads: the engine's threads (and the GUI thread inside ZDEngine::onCommand). Touches only
// lock-guarded state of ShellContext and PositionState, and queues to the model.
#pragma once

#include <QString>

#include "ZDEngine.h"
#include "history/ChoreOutcomes.h"

namespace norr::gui {

struct ShellContext;

class EngineRouter {
public:
    explicit EngineRouter(ShellContext& shell) : m_shell(shell) {}

    void onCommand(int robotId, int type, const char* data);
    void onDebug(int robotId, const char* text);
    void onLog(int robotId, const char* text);

private:
    // The chore outcome the line reports, if any, to the day's tally and the model.
    void countChore(int position, EngineLine kind, const QString& line);
    void queuePlayer(int position, const ZDEng::PlayerInfo& player, bool ready);

    ShellContext& m_shell;
};

}  // namespace norr::gui
