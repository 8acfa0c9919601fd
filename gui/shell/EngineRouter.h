// The program's side of the engine listener: routes every engine callback to the state of the position
// it names. Movie requests go to the position's movie-call queue, log lines to its log, the ready report
// and player updates to its player record and the panel's name slot, and the lines, figures and chore
// outcomes to the history when it is kept (HistoryWriter only queues them), the chores that succeeded to
// the day's tally (ChoreTally, for the alerts); window changes are left
// for the position window's timer, so no callback ever waits for the GUI thread. Callbacks for a
// position that is not open are dropped.
//
// Threads: the engine's threads (and the GUI thread inside ZDEngine::onCommand). Touches only
// lock-guarded state of ShellContext and PositionState.
#pragma once

#include "ZDEngine.h"

namespace norr::gui {

struct ShellContext;

class EngineRouter {
public:
    explicit EngineRouter(ShellContext& shell) : m_shell(shell) {}

    void onCommand(int robotId, int type, const char* data);
    void onDebug(int robotId, const char* text);
    void onLog(int robotId, const char* text);

private:
    ShellContext& m_shell;
};

}  // namespace norr::gui
