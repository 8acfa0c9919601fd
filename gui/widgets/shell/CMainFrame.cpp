#include "shell/CMainFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <utility>

#include "alerts/Alerts.h"
#include "program/ProgramSettingsDlg.h"
#include "schedule/PositionGlance.h"
#include "schedule/ScheduleModel.h"
#include "shell/CChildFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/COutputWnd.h"
#include "shell/GameControl.h"
#include "shell/AppTitle.h"
#include "shell/ScreenFit.h"
#include "shell/ShellSettingsActions.h"
#include "shell/PositionWindowContext.h"
#include "shell/ProgramIcon.h"
#include "shell/SharedPositions.h"
#include "state/ProgramModel.h"
#include "stats/StatsWindow.h"

namespace norr::gui {

CMainFrame::CMainFrame(Context& context, const QString& version, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      // A named instance says its name, so that windows of instances side by side tell apart.
      m_baseTitle(QStringLiteral("Norrwisp 版本") + version +
                  (context.instance.isEmpty() ? QString() : QStringLiteral(" (") + context.instance + QStringLiteral(")"))),
      m_mdi(new QMdiArea(this)),
      m_output(new COutputWnd(this)),
      m_positions(new GameControl(*context.model, this)) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(m_baseTitle);
    setWindowIcon(programIcon());
    setCentralWidget(m_mdi);
    setDockNestingEnabled(true);
    addDockWidget(Qt::LeftDockWidgetArea, m_positions);
    addDockWidget(Qt::RightDockWidgetArea, m_output);
    // The statistics window, from a toolbar: the frame has no menu bar.
    QToolBar* tools = addToolBar(QStringLiteral("工具"));
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->setMovable(false);
    QAction* stats = tools->addAction(QStringLiteral("统计"));
    stats->setObjectName(QStringLiteral("statsAction"));
    connect(stats, &QAction::triggered, this, [this] { openStatsWindow(this, m_context.historyPath); });
    // The same test as the `notify-test` line command, so a user can check the push channels' settings.
    QAction* notifyTest = tools->addAction(kNotifyTestCaption);
    notifyTest->setObjectName(QStringLiteral("notifyTestAction"));
    connect(notifyTest, &QAction::triggered, this, [this] {
        const ActionResult result = m_context.actions->notifyTest();
        QMessageBox box(QMessageBox::Information, kAppTitle,
                        result.ok ? QStringLiteral("测试通知已发出，请在各推送通道查看")
                                  : QStringLiteral("没有可用的推送通道：请在“程序设置”的“推送通知”中设置"),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    // The program's own groups of norrwisp.ini; without a kept file there is nothing to set.
    QAction* programSettings = tools->addAction(QStringLiteral("程序设置"));
    programSettings->setObjectName(QStringLiteral("programSettingsAction"));
    programSettings->setEnabled(!m_context.windows->iniPath.isEmpty());
    connect(programSettings, &QAction::triggered, this, [this] {
        ProgramSettingsDlg dialog(m_context.windows->iniPath, this);
        dialog.exec();
    });
    placeWithinScreen(this, QSize(1280, 800));
    m_output->follow(*m_context.model);

    // Over the empty area until a position opens; clicks go through to the area.
    m_hint = new QLabel(kFirstStartHint, m_mdi);
    m_hint->setObjectName(QStringLiteral("firstStartHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setStyleSheet(QStringLiteral("QLabel { background: #fbfbf4; color: #202020; border: 1px solid #b8b8b0;"
                                         " border-radius: 6px; padding: 14px 22px; font-size: 15px; }"));
    m_hint->ensurePolished();
    m_hintWidth = m_hint->sizeHint().width();  // the two lines unbroken
    m_hint->setWordWrap(true);
    // The area's viewport has its size only once the area has laid it out.
    m_mdi->viewport()->installEventFilter(this);

    connect(m_positions->panel(), &NorrGameControlDlg::positionRequested, this, &CMainFrame::openPosition);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::activePositionChanged);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setToolTip(QStringLiteral("Norrwisp"));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) {
                toggleShown();
            }
        });
        m_tray->show();
    }

    if (m_tray && m_context.alerts) {  // no tray without a notification area, and none headless
        m_context.alerts->setNotify([this](const QString& title, const QString& text) {
            m_tray->showMessage(title, text, QSystemTrayIcon::Information);
        });
    }
    connect(m_context.model, &ProgramModel::snapshotsTaken, this, &CMainFrame::lookAtPositions);
    // Opened or closed, a position's glance changes at once: with no position open no snapshots come.
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        connect(&m_context.model->position(n), &PositionModel::openChanged, this,
                [this](int position) { showGlance(position); });
    }
    connect(m_context.model, &ProgramModel::openRequested, this, &CMainFrame::openPosition);
    m_settingsActions = std::make_unique<ShellSettingsActions>(m_context.windows->settings);
    buildTrayMenu();
    updateHint();
}

QString CMainFrame::exitQuestion(int playing) { return QStringLiteral("%1个位置正在挂机，确定退出吗？").arg(playing); }

void CMainFrame::buildTrayMenu() {
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    const auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* action = m_trayMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    add("trayShow", QStringLiteral("显示主窗口"), [this] {
        m_shown = false;
        toggleShown();
    });
    // Through the program's actions, as the line commands do: positions not yet linked are left as they are.
    const auto setAll = [this](bool on) {
        for (int position = 1; position <= ProgramModel::kPositions; ++position) {
            if (findFrame(position)) m_context.actions->setAutoPlay(position, on);
        }
    };
    add("trayStartAll", QStringLiteral("全部开始挂机"), [setAll] { setAll(true); });
    add("trayStopAll", QStringLiteral("全部停止挂机"), [setAll] { setAll(false); });
    m_trayMenu->addSeparator();
    add("trayQuit", QStringLiteral("退出"), [this] { exitProgram(); });
    if (m_tray) {
        m_tray->setContextMenu(m_trayMenu);
    }
}

void CMainFrame::updateHint() {
    bool empty = true;
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        if (window->isVisible()) empty = false;
    }
    placeHint();
    m_hint->setVisible(empty);
    m_hint->raise();
}

void CMainFrame::placeHint() {
    // Two lines where the area is wide enough; a narrow one wraps them rather than cut them.
    const QRect area = m_mdi->viewport()->geometry();
    const int width = qMax(1, qMin(m_hintWidth, area.width() - 16));
    QRect box(QPoint(), QSize(width, qMin(area.height(), m_hint->heightForWidth(width))));
    box.moveCenter(area.center());
    m_hint->setGeometry(box);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        placeHint();
    }
    return QMainWindow::eventFilter(watched, event);
}

OpenPositions CMainFrame::openPositions() const {
    if (m_atClose) {
        return *m_atClose;
    }
    OpenPositions positions;
    for (int position = 1; position <= ProgramModel::kPositions; ++position) {
        if (CChildFrame* frame = findFrame(position)) {
            positions.open.push_back(position);
            if (frame->view()->isRunning()) positions.playing.push_back(position);
        }
    }
    return positions;
}

bool CMainFrame::confirmExit() {
    const auto playing = static_cast<int>(openPositions().playing.size());
    if (playing == 0 || !m_context.windows->confirm) {
        return true;
    }
    return m_context.windows->confirm(this, kAppTitle, exitQuestion(playing));
}

void CMainFrame::exitProgram() {
    if (!confirmExit()) {
        return;
    }
    m_exiting = true;
    close();
    QCoreApplication::quit();
}

CMainFrame::~CMainFrame() {
    // The position windows leave the registry before the shell forgets the output pane.
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        delete window;
    }
    m_context.shared->activePosition = 0;
    if (m_context.alerts) {
        m_context.alerts->setNotify(nullptr);
    }
    if (m_tray) {
        m_tray->hide();
    }
}

ProgramActions& CMainFrame::actions() const { return *m_context.actions; }

SettingsActions& CMainFrame::settingsActions() const { return *m_settingsActions; }

CChildFrame* CMainFrame::findFrame(int position) const {
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (frame && frame->view() && frame->view()->positionNumber() == position) {
            return frame;
        }
    }
    return nullptr;
}

void CMainFrame::openPosition(int position) {
    CChildFrame* frame = findFrame(position);
    if (frame) {
        m_mdi->setActiveSubWindow(frame);
    } else {
        frame = new CChildFrame(*m_context.windows, position);
        m_mdi->addSubWindow(frame);
        frame->showMaximized();
        m_mdi->setActiveSubWindow(frame);
        // Once the frame is gone the area may be empty again.
        connect(frame, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &CMainFrame::updateHint); });
        updateHint();
    }
    if (position != m_context.shared->currentPosition.load()) {
        m_output->showPosition(position);
    }
    m_context.shared->currentPosition = position;
}

void CMainFrame::lookAtPositions() {
    for (int position = 1; position <= ProgramModel::kPositions; ++position) {
        showGlance(position);
    }
}

void CMainFrame::showGlance(int position) {
    GlanceFacts facts;
    if (const PositionModel& model = m_context.model->position(position); model.isOpen()) {
        ScheduleModel schedule;
        schedule.update(model.snapshot());
        const ZDEng::PlayerInfo& player = model.player();
        facts.open = true;
        // As `status` counts it: a robot of the page before a reload is no link of this page's.
        facts.linked = model.linked();
        facts.running = model.running();
        facts.settingsProblem = !model.settingsProblem().isEmpty();
        facts.hasPlayer = !player.nickName.empty() || player.grades > 0;
        facts.level = player.grades;
        facts.gold = player.gold;
        facts.plan = model.planStatus();
        if (const SnapshotTask* next = schedule.nextChore()) {
            facts.next = *next;
        }
    }
    m_positions->panel()->setGlance(position, glanceText(facts));
}

void CMainFrame::activePositionChanged(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame && frame->view()) {
        m_context.shared->activePosition = frame->view()->positionNumber();
        setWindowTitle(m_baseTitle + QStringLiteral(" - [") + frame->document().title + QStringLiteral("]"));
    } else {
        m_context.shared->activePosition = 0;
        setWindowTitle(m_baseTitle);
    }
}

void CMainFrame::toggleShown() {
    if (m_shown) {
        hide();
        m_shown = false;
        return;
    }
    showNormal();
    raise();
    activateWindow();
    m_shown = true;
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimising hides the window to the tray; without a tray it minimises as usual, or it could not
    // be brought back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray) {
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            hide();
            m_shown = false;
        });
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_exiting) {
        // Where there is no tray the window could not be brought back: the X then ends the program.
        if (m_context.closeToTray && m_tray) {
            event->ignore();
            hide();
            m_shown = false;
            return;
        }
        if (!confirmExit()) {
            event->ignore();
            return;
        }
    }
    // What was open and playing, for the next start, before the windows close.
    m_atClose = openPositions();
    m_mdi->closeAllSubWindows();
    event->accept();
}

}  // namespace norr::gui
