// The seam between a position window and its embedded browser. The window creates its browser through
// the factory in ShellContext (the program's is createBrowserHost(), gui/browser/: page hooks, the movie
// swap, calls into the movie; tests put recording browsers there), places the widget, starts the page
// once at set-up and lets the browser run the position's queued movie calls on every 100 ms tick.
//
// Threads: GUI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace norr::gui {

class CNorrZandrelWindowView;

class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    // The browser's widget; the position window takes it into its layout.
    virtual QWidget* widget() = 0;
    // Sends the browser to the entry page (once, at the window's set-up).
    virtual void startPage() = 0;
    // Runs the position's pending movie calls (PositionState::drainMovieCalls), if the page can take
    // them; otherwise they stay queued for a later tick.
    virtual void runMovieCalls() = 0;
    // Loads the position's game page again, as F5 would (the watchdog's and `reload N`'s way back to a
    // playing position). A host without a page of its own starts over at the entry page.
    virtual void reloadPage() { startPage(); }
};

using BrowserHostFactory = std::function<std::unique_ptr<BrowserHost>(CNorrZandrelWindowView& view)>;

// The program's browser host for a position window.
std::unique_ptr<BrowserHost> createBrowserHost(CNorrZandrelWindowView& view);

}  // namespace norr::gui
