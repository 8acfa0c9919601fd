// The seam between a position window and its embedded browser. The window creates its browser through
// the factory in its PositionWindowContext (the program's is createBrowserHost(), gui/widgets/browser/: page
// hooks, the movie swap, calls into the movie; tests put recording browsers there), places the widget,
// starts the page once at set-up and lets the browser run the position's queued movie calls on every
// 100 ms tick. The page's messages come out of pageMessage, which the window's watchdog and the alerts
// follow; a host whose page sends none never emits it.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace norr::gui {

class PositionLog;
class PositionState;
struct Endpoints;

// What a position window hands the browser it hosts: the position (its state and its log path), the
// windows' endpoints (where the pages start, read at each start; the link port and secret the movie is
// told), whether its pages are drawn, and the widget that holds the browser's.
struct BrowserSite {
    PositionState& state;
    PositionLog& log;
    const Endpoints& endpoints;  // the position windows', which outlive every browser
    bool drawn = true;           // false: a headless run, whose pages need draw nothing
    QWidget* parent = nullptr;
};

class BrowserHost : public QObject {
    Q_OBJECT
public:
    ~BrowserHost() override = default;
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

signals:
    // A message the page sent ("窗口信息: " + text; the program's host: every message of the game's
    // frames).
    void pageMessage(const QString& message);
};

using BrowserHostFactory = std::function<std::unique_ptr<BrowserHost>(const BrowserSite& site)>;

// The program's browser host for a position window.
std::unique_ptr<BrowserHost> createBrowserHost(const BrowserSite& site);

}  // namespace norr::gui
