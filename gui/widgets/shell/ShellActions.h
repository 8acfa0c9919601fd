// The program's actions (ProgramActions) over its windows: each does what the user's own button does, so
// a line command, a web request and a click are one path. open is the positions pane's button, close the
// position's close button with its question answered yes, reload the page's F5, setAutoPlay the run
// button (pressed only when auto-play is not already as asked), notifyTest the application's test message.
//
// Threads: GUI thread only.
#pragma once

#include <functional>

#include "state/ProgramActions.h"

namespace norr::gui {

struct PositionWindowContext;
class CMainFrame;
class CNorrZandrelWindowView;

class ShellActions : public ProgramActions {
public:
    using NotifyTest = std::function<ActionResult()>;

    // All outlive the actions (the main frame owns them). close answers the windows' question itself
    // (windows.confirm, for the one press); `notifyTest` empty: there are no push channels.
    ShellActions(PositionWindowContext& windows, const NotifyTest& notifyTest, CMainFrame& mainFrame)
        : m_windows(windows), m_notifyTest(notifyTest), m_mainFrame(mainFrame) {}

    ActionResult open(int position) override;
    ActionResult close(int position) override;
    ActionResult reload(int position) override;
    ActionResult setAutoPlay(int position, bool on) override;
    ActionResult notifyTest() override;

private:
    // The open position's window, or null.
    CNorrZandrelWindowView* view(int position) const;

    PositionWindowContext& m_windows;
    const NotifyTest& m_notifyTest;
    CMainFrame& m_mainFrame;
};

}  // namespace norr::gui
