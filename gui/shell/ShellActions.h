// The program's actions (ProgramActions) over its windows: each does what the user's own button does, so
// a line command, a web request and a click are one path. open is the positions pane's button, close the
// position's close button with its question answered yes, reload the page's F5, setAutoPlay the run
// button (pressed only when auto-play is not already as asked), notifyTest the shell's notifyTest.
//
// Threads: GUI thread only.
#pragma once

#include "state/ProgramActions.h"

namespace norr::gui {

struct ShellContext;
class CMainFrame;
class CNorrZandrelWindowView;

class ShellActions : public ProgramActions {
public:
    // Both outlive the actions (the main frame owns them).
    ShellActions(ShellContext& shell, CMainFrame& mainFrame) : m_shell(shell), m_mainFrame(mainFrame) {}

    ActionResult open(int position) override;
    ActionResult close(int position) override;
    ActionResult reload(int position) override;
    ActionResult setAutoPlay(int position, bool on) override;
    ActionResult notifyTest() override;

private:
    // The open position's window, or null.
    CNorrZandrelWindowView* view(int position) const;

    ShellContext& m_shell;
    CMainFrame& m_mainFrame;
};

}  // namespace norr::gui
