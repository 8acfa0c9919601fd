/*
 * Builds one position's page, a button bar above the browser, and drives it from a 100 ms timer.
 * The PositionState created here is shared with the registry in ShellContext: engine callbacks
 * leave requests and text in it, and each tick takes them and changes the widgets on the GUI
 * thread. The run button works only after a ready request has been taken; from then on it sends
 * the start or stop command to the engine.
 */
#include "shell/CNorrZandrelWindowView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/EngineHandle.h"
#include "shell/COutputWnd.h"
#include "shell/EngineCommands.h"
#include "shell/SettingsHooks.h"
#include "shell/ShellContext.h"
#include "shell/Trace.h"

namespace norr::gui {

CNorrZandrelWindowView::CNorrZandrelWindowView(ShellContext& shell, int position, QWidget* parent)
    : QWidget(parent),
      m_shell(shell),
      m_state(std::make_shared<PositionState>(position)),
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
    const QString contact = shell.endpoints.contactUrl;
    if (contact.isEmpty()) {
        m_contactLink->setText(QStringLiteral("Norrwisp客服"));
    } else {
        // Escaping keeps a quote or an ampersand in the address from breaking the href attribute.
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
    connect(m_runButton, &QPushButton::clicked, this, &CNorrZandrelWindowView::toggleRun);
    connect(m_settingsButton, &QPushButton::clicked, this, &CNorrZandrelWindowView::openSettings);
    connect(m_closeButton, &QPushButton::clicked, this, &CNorrZandrelWindowView::askClose);

    // Registered before the browser is created and the page starts, because callbacks for a
    // position that is not in the registry are dropped.
    m_shell.positions.add(m_state);
    if (m_shell.browserFactory) {
        m_browser = m_shell.browserFactory(*this);
    }
    if (m_browser) {
        layout->addWidget(m_browser->widget(), 1);
    } else {
        layout->addStretch(1);
    }
    connect(&m_timer, &QTimer::timeout, this, &CNorrZandrelWindowView::onTimer);
    m_timer.start(100);
    if (m_browser) {
        m_browser->startPage();
    }
}

CNorrZandrelWindowView::~CNorrZandrelWindowView() {
    // Leave the registry first, so no callback is routed here any more.
    m_shell.positions.remove(m_state.get());
}

void CNorrZandrelWindowView::onTimer() {
    if (m_browser) {
        m_browser->runMovieCalls();
    }
    if (m_state->takeReadyRequest()) {
        enterReady();
    }
    // The request is taken before the pane is tested, so it is used up even when there is no
    // output pane.
    if (m_state->takeLowerBoxClear() && m_shell.outputPane) {
        m_shell.outputPane->lowerBox()->clear();
    }
    // The changed flag is cleared for a background position too; its text stays in m_state and can
    // still be read through logText.
    if (const auto log = m_state->takeChangedLog()) {
        if (positionNumber() == m_shell.currentPosition.load() && m_shell.outputPane) {
            m_shell.outputPane->showLog(*log);
        }
    }
}

void CNorrZandrelWindowView::trace(const QString& text) const { norr::gui::trace(*m_state, text); }

// m_running is reset before the autoRun test, so toggleRun turns false into true and sends a
// start, even when a repeated ready report finds the position running.
void CNorrZandrelWindowView::enterReady() {
    m_ready = true;
    m_running = false;
    m_runButton->setEnabled(true);
    m_runButton->setText(kRunCaption);
    if (m_shell.autoRun) {
        toggleRun();
    }
}

// The caption names what the next click does, so a running position shows kStopCaption. Flag and
// caption change whether or not the engine accepts the command.
void CNorrZandrelWindowView::toggleRun() {
    m_running = !m_running;
    m_runButton->setText(m_running ? kStopCaption : kRunCaption);
    if (m_shell.engine) {
        // The engine answers false when it has no robot for this position; nothing more to do then.
        m_shell.engine->onCommand(runCommand(positionNumber(), m_running));
    }
}

void CNorrZandrelWindowView::openSettings() { openSettingsWindow(this, positionNumber(), m_state->player()); }

void CNorrZandrelWindowView::askClose() {
    // Without a confirm callback the answer counts as no, and the window stays open.
    if (!m_shell.confirm || !m_shell.confirm(this, kAppTitle, kCloseQuestion)) {
        return;
    }
    // A directly connected slot runs before the emit returns, and members are used afterwards, so
    // such a slot must not delete this view at once.
    emit closeRequested();
    if (m_shell.engine) {
        m_shell.engine->delRobotById(positionNumber());
    }
}

}  // namespace norr::gui
