#include "shell/CNorrZandrelWindowView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "alerts/Alerts.h"
#include "engine/EngineHandle.h"
#include "plan/PlanSettings.h"
#include "schedule/PositionPages.h"
#include "schedule/ScheduleView.h"
#include "settings/NorrConfigDlg.h"
#include "shell/AppTitle.h"
#include "shell/PositionLog.h"
#include "shell/ProblemLine.h"
#include "shell/PositionWindowContext.h"
#include "shell/SharedPositions.h"
#include "state/AutoPlay.h"
#include "state/ProgramModel.h"

namespace norr::gui {

CNorrZandrelWindowView::CNorrZandrelWindowView(PositionWindowContext& context, int position, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_state(std::make_shared<PositionState>(position, context.log)),
      m_model(&context.model->position(position)),
      m_runButton(new QPushButton(kRunCaption, this)),
      m_settingsButton(new QPushButton(QStringLiteral("挂机设置"), this)),
      m_closeButton(new QPushButton(QStringLiteral("关闭"), this)),
      m_positionLabel(new QLabel(m_state->title(), this)),
      m_contactLink(new QLabel(this)) {
    m_runButton->setObjectName(QStringLiteral("runButton"));
    m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_positionLabel->setObjectName(QStringLiteral("positionLabel"));
    m_positionLabel->setAlignment(Qt::AlignCenter);
    m_contactLink->setObjectName(QStringLiteral("contactLink"));
    const QString contact = context.endpoints.contactUrl;
    if (contact.isEmpty()) {
        m_contactLink->setText(QStringLiteral("Norrwisp客服"));
    } else {
        m_contactLink->setText(QStringLiteral("<a href=\"%1\">Norrwisp客服</a>").arg(contact.toHtmlEscaped()));
        m_contactLink->setOpenExternalLinks(true);
    }

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_runButton);
    bar->addWidget(m_settingsButton);
    bar->addSpacing(30);
    bar->addWidget(m_closeButton);
    bar->addStretch(1);
    bar->addWidget(m_positionLabel);
    bar->addSpacing(40);
    bar->addWidget(m_contactLink);
    bar->addStretch(2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);

    // Opened: the run button waits for the robot's ready report.
    m_runButton->setEnabled(false);
    // A press holds against the plan until its next edge (as a command's switch does, below).
    connect(m_runButton, &QPushButton::clicked, this, [this] {
        if (m_plan) m_plan->overridden();
    });
    connect(m_runButton, &QPushButton::clicked, this, &CNorrZandrelWindowView::toggleRun);
    // Auto-play lives in the model: the run button shows it, whoever switched it. A command's switch
    // (ProgramActions) holds against the plan as a press does.
    connect(m_model, &PositionModel::autoPlayChanged, this, [this](int, bool on, bool byCommand) {
        m_runButton->setText(on ? kStopCaption : kRunCaption);
        if (byCommand && m_plan) m_plan->overridden();
    });
    // What the program's actions ask of the position's page owner.
    connect(m_model, &PositionModel::reloadRequested, this, &CNorrZandrelWindowView::reloadPage);
    connect(m_model, &PositionModel::resumeRequested, this, &CNorrZandrelWindowView::resumePlay);
    connect(m_model, &PositionModel::closeRequested, this, &CNorrZandrelWindowView::closeRequested);
    // The ready report reaches the window through the model; its tick enters Ready.
    connect(m_model, &PositionModel::robotReady, this, [this] { m_readyPending = true; });
    connect(m_settingsButton, &QPushButton::clicked, this, &CNorrZandrelWindowView::openSettings);
    connect(m_closeButton, &QPushButton::clicked, this, &CNorrZandrelWindowView::askClose);

    if (const PlanSettings* plan = m_context.plan) {
        // Each position draws from a generator of its own, all from the one logged seed.
        const std::uint32_t seed = plan->seed + static_cast<std::uint32_t>(position) * 0x9e3779b9u;
        m_state->setPacing(static_cast<std::uint32_t>(plan->paceMaxS) * 1000, seed);
        if (plan->plan(position)) {
            m_plan = std::make_unique<PlanKeeper>(*plan->plan(position), plan->startJitterMin, seed);
        }
    }
    m_context.shared->positions.add(m_state);
    m_model->setOpen(true);
    if (m_context.browserFactory) {
        m_browser = m_context.browserFactory(
            BrowserSite{*m_state, *m_context.log, m_context.endpoints, m_context.pagesDrawn, this});
    }
    // The game page and the position's schedule, as tabs or side by side.
    auto* schedule = new ScheduleView(*m_model);
    m_pages = new PositionPages(m_browser ? m_browser->widget() : nullptr, schedule, m_context.iniPath, this);
    layout->addWidget(m_pages, 1);
    PositionWatchdog::Hooks hooks;
    hooks.reloadPage = [this] {
        m_resumeRun = m_model->autoPlay();
        if (m_browser) m_browser->reloadPage();
    };
    hooks.log = [this](const QString& text) { log(text); };
    hooks.pausePlay = [this] {
        m_pausedRun = m_model->autoPlay() || m_resumeRun;
        m_resumeRun = false;
        if (m_model->autoPlay()) toggleRun();
        // The run button resumes it, linked or not.
        m_runButton->setEnabled(true);
    };
    m_watchdog = std::make_unique<PositionWatchdog>(position, m_context.watchdog, std::move(hooks));
    // The watchdog looks once a second, at the snapshot the model took for everyone.
    connect(m_model, &PositionModel::snapshotChanged, m_watchdog.get(),
            [this] { m_watchdog->look(m_model->snapshot()); });
    if (m_context.plan) {
        connect(m_model, &PositionModel::snapshotChanged, this, &CNorrZandrelWindowView::followPlan);
        if (const QString problem = m_context.plan->problemText(position); !problem.isEmpty()) {
            log(problem);
        }
        followPlan();
    }
    connect(m_watchdog.get(), &PositionWatchdog::factsChanged, this,
            [this] { m_model->setWatchdog(m_watchdog->facts()); });
    m_model->setWatchdog(m_watchdog->facts());
    connect(m_watchdog.get(), &PositionWatchdog::restarted, this, [this](int number, const QString& reason) {
        m_context.model->countWatchdogReload(number);
        if (m_context.watchdogRestarted) m_context.watchdogRestarted(number, reason);
        if (m_context.alerts) m_context.alerts->watchdogRestarted(number, reason);
    });
    // The browser tells of the page's messages (the movie's fatal texts among them); a host whose page
    // sends none leaves the watchdog to its time limits.
    if (m_browser) {
        connect(m_browser.get(), &BrowserHost::pageMessage, m_watchdog.get(), &PositionWatchdog::pageMessage);
        // A refused login is also the user's to know.
        if (m_context.alerts) m_context.alerts->watchPageMessages(position, *m_browser);
    }
    connect(&m_timer, &QTimer::timeout, this, &CNorrZandrelWindowView::onTimer);
    m_timer.start(100);
    if (m_browser) {
        m_browser->startPage();
    }
}

CNorrZandrelWindowView::~CNorrZandrelWindowView() {
    // Leave the registry first, so no callback is routed here any more.
    m_context.shared->positions.remove(m_state.get());
    m_model->setOpen(false);
}

void CNorrZandrelWindowView::onTimer() {
    if (m_browser) {
        m_browser->runMovieCalls();
    }
    if (std::exchange(m_readyPending, false)) {
        enterReady();
    }
}


bool CNorrZandrelWindowView::isRunning() const { return m_model->autoPlay(); }

void CNorrZandrelWindowView::reloadPage() {
    // The user's reload: the link it drops is no alert (the watchdog's own reloads go another way).
    if (m_context.alerts) m_context.alerts->userReloaded(positionNumber());
    if (m_watchdog->paused()) {
        m_resumeRun = std::exchange(m_pausedRun, false);
    }
    if (m_browser) {
        m_browser->reloadPage();
    }
    m_watchdog->pageReloaded();
}

void CNorrZandrelWindowView::resumePlay() {
    if (!m_watchdog->paused()) {
        return;
    }
    m_pausedRun = false;
    if (m_model->linked()) {
        m_watchdog->resume();
        if (!m_model->autoPlay()) toggleRun();
        return;
    }
    reloadPage();
    m_resumeRun = true;
}

void CNorrZandrelWindowView::log(const QString& text) { m_context.log->write(*m_state, LogOrigin::Program, text); }

const Endpoints& CNorrZandrelWindowView::endpoints() const { return m_context.endpoints; }

bool CNorrZandrelWindowView::pagesDrawn() const { return m_context.pagesDrawn; }

PositionLog& CNorrZandrelWindowView::positionLog() const { return *m_context.log; }

void CNorrZandrelWindowView::enterReady() {
    // A position that was playing when its watchdog reloaded it plays on: nobody may be there to press
    // the run button again.
    const bool resume = std::exchange(m_resumeRun, false);
    m_ready = true;
    m_runButton->setEnabled(true);
    m_runButton->setText(m_model->autoPlay() ? kStopCaption : kRunCaption);
    m_watchdog->linkReported();
    // Said once per link: each ready report is a movie that connected anew.
    log(QStringLiteral("已连上游戏"));
    // A position that was playing at the last exit plays again at its first link after the start.
    const bool restored = m_context.playWhenReady.erase(positionNumber()) > 0;
    // --run and the last exit are for the positions without a plan; a plan switches its own. A paused
    // position waits for a command, whatever --run, the last exit or its plan says.
    if ((((m_context.autoRun || restored) && !m_plan) || resume) && !m_watchdog->paused() && !m_model->autoPlay()) {
        toggleRun();
    }
    if (m_plan) {
        m_plan->robotReady();
        followPlan();
    }
}

void CNorrZandrelWindowView::followPlan() {
    if (m_plan) {
        // The plan's line first, then the engine's answer to the switch ("开始挂机" / "停止挂机"). A position
        // the watchdog paused waits for a command: the plan only keeps its edges meanwhile.
        const PlanKeeper::Action action = m_plan->look(m_ready && !m_watchdog->paused(), m_model->autoPlay());
        if (!action.log.isEmpty()) {
            log(action.log);
        }
        if (action.run && *action.run != m_model->autoPlay()) {
            toggleRun();
        }
    }
    const PositionState::PacedWait wait = m_state->pacedWait();
    m_model->setPlanFacts(m_plan ? m_plan->shownStatus() : QString(),
                          pacingText(m_context.plan->paceMaxS, wait.waiting, wait.nextInMs));
}

void CNorrZandrelWindowView::toggleRun() {
    if (!m_model->autoPlay() && m_watchdog->paused()) {
        resumePlay();
        return;
    }
    switchAutoPlay(*m_model, m_context.engine, !m_model->autoPlay(), false);
}

void CNorrZandrelWindowView::openSettings() {
    if (!m_context.settings) {
        return;
    }
    NorrConfigDlg dialog(positionNumber(), *m_context.settings, this);
    if (m_context.sayProblems) {
        dialog.setErrorEcho([this](const QString& text) {
            log(text);
            writeProblemToStandardError(positionNumber(), text);
        });
    }
    // The state page shows the position's record as it is now, and follows it while the window is open.
    dialog.showPlayer(m_model->player());
    connect(m_model, &PositionModel::playerChanged, &dialog, [this, &dialog] { dialog.showPlayer(m_model->player()); });
    // The window closes on "保存": the log says that the choice was kept.
    connect(&dialog, &NorrConfigDlg::saved, this, [this] { log(QStringLiteral("已保存")); });
    dialog.exec();
}

void CNorrZandrelWindowView::askClose() {
    if (!m_context.confirm || !m_context.confirm(this, kAppTitle, kCloseQuestion)) {
        return;
    }
    emit closeRequested();
    if (m_context.engine) {
        m_context.engine->delRobotById(positionNumber());
    }
}

}  // namespace norr::gui
