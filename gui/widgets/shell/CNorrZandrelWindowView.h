// The position window: the run, settings and close buttons, the position label, the contact link and
// the position's browser. It shows its position's model: the run button shows the model's auto-play,
// and the window carries out what the program's actions ask of the page owner through the model
// (reload, resume, close). Its 100 ms timer runs the queued movie calls and enters Ready once the
// model heard the robot's ready report. It also hands the position's watchdog, which reloads the page of a
// position that stopped playing, each second's robot snapshot from the position's model, and gives the
// model the watchdog's facts back. Below its buttons the game page and the position's schedule share the
// window (PositionPages). While the window exists its position's model is open.
//
// Threads: GUI thread only. The engine's threads reach this position only through its PositionState
// (its log and movie calls) and the model (through queued calls).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <optional>

#include "plan/PlanKeeper.h"
#include "shell/BrowserHost.h"
#include "shell/PositionState.h"
#include "shell/PositionWatchdog.h"

namespace norr::gui {

struct Endpoints;
struct PositionWindowContext;
class PositionLog;
class PositionModel;
class PositionPages;

class CNorrZandrelWindowView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kRunCaption = QStringLiteral("开始挂机");
    static inline const QString kStopCaption = QStringLiteral("停止挂机");
    static inline const QString kCloseQuestion = QStringLiteral("确定关闭当前位置吗？");

    // Registers the position in context.shared and opens its model (context.model and context.shared
    // must be set); the browser starts its page at once. The context outlives the window.
    CNorrZandrelWindowView(PositionWindowContext& context, int position, QWidget* parent = nullptr);
    ~CNorrZandrelWindowView() override;

    int positionNumber() const { return m_state->position(); }
    const QString& positionTitle() const { return m_state->title(); }
    PositionState& state() const { return *m_state; }
    PositionModel& model() const { return *m_model; }
    // Where the program's pages and link are (the browser host's start page and movie link).
    const Endpoints& endpoints() const;
    // False headless: the browser keeps its page hidden, so Chromium draws none.
    bool pagesDrawn() const;
    // The one log path, which the browser's lines take too.
    PositionLog& positionLog() const;
    BrowserHost* browser() const { return m_browser.get(); }
    bool isReady() const { return m_ready; }
    bool isRunning() const;

    QPushButton* runButton() const { return m_runButton; }
    QPushButton* settingsButton() const { return m_settingsButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    PositionWatchdog& watchdog() const { return *m_watchdog; }
    PositionPages* pages() const { return m_pages; }

    // Loads the game page again as F5 would (the `reload N` command); the watchdog waits for a new link.
    // A position its watchdog paused is resumed: it plays again once linked if it played before.
    void reloadPage();
    // Resumes a position its watchdog paused, with auto-play on: at once when its robot is linked,
    // otherwise once the page, loaded again now, links (the run button, `autoplay N on`).
    void resumePlay();

    // One timer tick (also called by tests instead of waiting for the timer).
    void onTimer();

signals:
    // The user confirmed closing this position: its child frame closes.
    void closeRequested();

private:
    void enterReady();
    void toggleRun();
    // Does what the position's play plan asks now (once a second and at the ready report) and shows it.
    void followPlan();
    void openSettings();
    void askClose();
    // A line of the program's own in this position's log (and the headless echo).
    void log(const QString& text);

    PositionWindowContext& m_context;
    std::shared_ptr<PositionState> m_state;
    PositionModel* m_model;  // the shell's model of this position; outlives the window
    std::unique_ptr<BrowserHost> m_browser;
    std::unique_ptr<PositionWatchdog> m_watchdog;
    std::unique_ptr<PlanKeeper> m_plan;  // null: no play plan for this position
    bool m_ready = false;         // entered Ready at a tick since the window opened
    bool m_readyPending = false;  // the model heard a ready report that the next tick takes
    bool m_resumeRun = false;  // the watchdog reloaded the page while auto-play was on
    bool m_pausedRun = false;  // auto-play was on (or due) when the watchdog gave up
    QPushButton* m_runButton;
    QPushButton* m_settingsButton;
    QPushButton* m_closeButton;
    QLabel* m_positionLabel;
    QLabel* m_contactLink;
    PositionPages* m_pages = nullptr;
    QTimer m_timer;
};

}  // namespace norr::gui
