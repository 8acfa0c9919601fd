#include "app/CNorrZandrelWindowApp.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>

#include "alerts/BackoffWatch.h"
#include "alerts/GiveUpWatch.h"
#include "state/SettingsActions.h"
#include "alerts/ClockJumpWatch.h"
#include "alerts/PlayWatch.h"
#include "alerts/StoppingAlert.h"
#include "app/ChatParts.h"
#include "app/ChromiumSandbox.h"
#include "app/ControlChannel.h"
#include "app/InstanceGuard.h"
#include "app/LinkSecret.h"
#include "app/QtTranslations.h"
#include "app/VersionCheck.h"
#include "app/WebEngineEnvironment.h"
#include "browser/BrowserEnvironment.h"
#include "history/HistorySummary.h"
#include "history/HistoryTime.h"
#include "history/HistoryWriter.h"
#include "notify/Notifier.h"
#include "platform/DurableFile.h"
#include "platform/PrivateFiles.h"
#include "platform/StandardInputLines.h"
#include "platform/TerminationSignals.h"
#include "settings/SettingsStore.h"
#include "shell/AppTitle.h"
#include "shell/COutputWnd.h"
#include "shell/CMainFrame.h"
#include "shell/ConsoleWriter.h"
#include "shell/LogEcho.h"
#include "shell/PositionState.h"
#include "shell/ProgramIcon.h"
#include "shell/Trace.h"
#include "state/ProgramModel.h"
#include "web/WebServer.h"
#include "web/WebToken.h"

namespace norr::gui {
namespace {

// Exit codes: 0 after a normal run, 1 when start-up ended early, 2 for a bad command line.
constexpr int kStartupFailed = 1;
constexpr int kBadCommandLine = 2;
// How long the end of a run waits for the console to take the last lines.
constexpr std::chrono::seconds kConsoleFlushLimit{2};
// How the start-up's messages begin; the pushed reason goes without it.
const QString kMessagePrefix = QStringLiteral("Norrwisp: ");

void printError(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Empty when a file can be made in `directory`, else why not.
QString cannotWriteIn(const QString& directory) {
    QTemporaryFile probe(QDir(directory).absoluteFilePath(QStringLiteral(".norrwisp-write-XXXXXX")));
    return probe.open() ? QString() : probe.errorString();
}

}  // namespace

void CNorrZandrelWindowApp::prepareEnvironment(int argc, char** argv) {
    // Before anything makes a file or a thread: what the program writes is the user's alone.
    keepNewFilesPrivate();
    // The trace's rules and console are in place before Qt says anything.
    installTrace();
    turnOffSandboxForRoot();
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        // --report and --web-token-new show no window either.
        headless = headless || std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "--report") == 0 ||
                   std::strcmp(argv[i], "--web-token-new") == 0;
    }
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    prepareWebEngineEnvironment(traceRequested());
    // Hidden positions (the window in the tray) keep their timers at full speed.
    prepareBrowserEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

CNorrZandrelWindowApp::CNorrZandrelWindowApp(int& argc, char** argv, EngineFactory engineFactory)
    : QApplication(argc, argv), m_engineFactory(std::move(engineFactory)) {
    setApplicationName(QStringLiteral("Norrwisp"));
    installQtTranslations(*this);
    setWindowIcon(programIcon());
}

CNorrZandrelWindowApp::~CNorrZandrelWindowApp() { exitInstance(); }

int CNorrZandrelWindowApp::run() {
    if (!initInstance()) {
        exitInstance();
        pushRefusal();
        return m_exitCode;
    }
    m_started = true;
    const int code = exec();
    exitInstance();
    return code;
}

bool CNorrZandrelWindowApp::initInstance() {
    if (!readCommandLine()) {
        return false;
    }
    m_exitCode = kStartupFailed;
    // A new web token, for the user to put where the server reads it: nothing else starts.
    if (m_options.webTokenNew) {
        printNewWebToken();
        return false;
    }
    if (!enterWorkDir()) {
        return false;
    }
    // The report only reads the history: no engine, no instance lock, nothing written.
    if (m_options.report) {
        m_exitCode = printHistoryReport(m_historyFile, stdout);
        return false;
    }
    if (!checkWorkDirWritable() || !readEndpointFile() || !holdInstanceLock()) {
        return false;
    }
    removeUnfinishedWrites();
    if (!checkLinkPort() || !readWebSettings() || !checkSandboxAndEntryPage()) {
        return false;
    }
    prepareShell();
    openHistory();
    startEcho();
    readPlans();
    if (!startEngine() || !checkProgramVersion()) {
        return false;
    }
    watchTerminationSignals();
    startAlerts();
    m_mainFrame = std::make_unique<CMainFrame>(m_shell.frame, QString::fromStdString(m_engine->version()));
    if (!startWebServer()) {
        return false;
    }
    startChat();
    showMainFrame();
    openStartPositions();
    startControlChannel();
    m_exitCode = 0;
    return true;
}

bool CNorrZandrelWindowApp::readCommandLine() {
    QString error;
    auto options = parseCommandLine(arguments(), error);
    if (!options) {
        printError(error);
        m_exitCode = kBadCommandLine;
        return false;
    }
    m_options = std::move(*options);
    return true;
}

void CNorrZandrelWindowApp::printNewWebToken() {
    const std::string token = newWebToken();
    if (token.empty()) {
        printError(QStringLiteral("Norrwisp: the system gave no random bytes for a token"));
        return;
    }
    std::fputs((token + '\n').c_str(), stdout);
    std::fflush(stdout);
    m_exitCode = 0;
}

bool CNorrZandrelWindowApp::enterWorkDir() {
    // One working directory for the settings file, the endpoint file, the movie files and the browser
    // profiles: the program cannot run without writing there. A named instance has one of its own.
    if (const QString dir = effectiveWorkDir(m_options); !dir.isEmpty()) {
        if (!makePrivateDirectory(dir) || !QDir::setCurrent(dir)) {
            showMessage(QStringLiteral("Norrwisp: cannot use the working directory ") + dir);
            return false;
        }
    }
    m_workDir = QDir::currentPath();
    // Others who may write there could change the settings or plant files; it is not changed, only refused.
    if (const QString open = openToOthers(m_workDir); !open.isEmpty()) {
        showMessage(QStringLiteral("Norrwisp: the working directory %1 is %2; it holds the settings, the history and "
                                   "the browser profiles, so only its owner may write there (chmod go-w)")
                        .arg(m_workDir, open));
        return false;
    }
    m_historyFile = workFile(kHistoryFileName);
    return true;
}

bool CNorrZandrelWindowApp::checkWorkDirWritable() {
    if (const QString why = cannotWriteIn(m_workDir); !why.isEmpty()) {
        showMessage(QStringLiteral("Norrwisp: cannot write to the working directory %1 (%2)").arg(m_workDir, why));
        return false;
    }
    return true;
}

bool CNorrZandrelWindowApp::readEndpointFile() {
    const QString endpointsFile = workFile(kEndpointsFileName);
    m_ini = readProgramIni(endpointsFile);
    // Its groups would quietly take their defaults: the user learns why instead.
    if (!m_ini.file.refusal.isEmpty()) {
        showMessage(QStringLiteral("Norrwisp: %1 is not read: %2, which Norrwisp never writes; remove it")
                        .arg(endpointsFile, m_ini.file.refusal));
        return false;
    }
    if (!m_ini.endpoints.writeError.isEmpty()) {
        printError(QStringLiteral("Norrwisp: cannot write %1 (%2)").arg(endpointsFile, m_ini.endpoints.writeError));
    }
    m_shell.windows.endpoints = resolveEndpoints(m_ini.endpoints, m_options);
    m_shell.windows.watchdog = m_ini.watchdog;
    m_shell.alertSettings = m_ini.alerts;
    m_shell.windows.iniPath = endpointsFile;
    m_shell.frame.closeToTray = m_ini.view.closeToTray && !m_options.headless;
    return true;
}

bool CNorrZandrelWindowApp::holdInstanceLock() {
    // A second copy (of the same instance) ends here, silently.
    m_instance = std::make_unique<InstanceGuard>(m_options.instance);
    if (!m_instance->held()) {
        if (!m_instance->error().isEmpty()) {
            showMessage(m_instance->error());
        }
        m_instance.reset();
        return false;
    }
    return true;
}

void CNorrZandrelWindowApp::removeUnfinishedWrites() {
    // What a crash in the middle of a save left beside the files written whole; the lock says no other
    // copy of this instance is writing them now.
    for (const char* file : {kSettingsFileName, kEndpointsFileName, kLinkSecretFileName}) {
        for (const std::string& left : removeLeftTemporaries(QFile::encodeName(workFile(file)).toStdString())) {
            printError(QStringLiteral("Norrwisp: removed %1, left by a write that did not finish")
                           .arg(QString::fromLocal8Bit(left.c_str())));
        }
    }
}

bool CNorrZandrelWindowApp::checkLinkPort() {
    if (!m_shell.windows.endpoints.badLinkPort.isEmpty()) {
        showMessage(m_shell.windows.endpoints.badLinkPortText);
        return false;
    }
    return true;
}

bool CNorrZandrelWindowApp::readWebSettings() {
    QString error;
    if (!resolveWebSettings(m_ini.file, m_shell.windows.endpoints.linkPort, m_options, m_webSettings, error)) {
        showMessage(error);
        return false;
    }
    return true;
}

bool CNorrZandrelWindowApp::checkSandboxAndEntryPage() {
    m_sandboxOff = sandboxOffReason(SandboxInputs::current());
    if (!m_sandboxOff.isEmpty()) {
        printError(sandboxWarning(m_sandboxOff));
    }
    if (m_shell.windows.endpoints.entryUrl.isEmpty()) {
        const QString noEntry = QStringLiteral("Norrwisp: no entry page is configured: set entry_url in %1 or give "
                                               "--entry-url URL; the positions would open blank pages")
                                    .arg(m_shell.windows.iniPath);
        showMessage(noEntry);
        // Without a window nobody could ever see a page; with one, the user reads this and carries on.
        if (m_options.headless) {
            return false;
        }
    }
    return true;
}

void CNorrZandrelWindowApp::prepareShell() {
    // Everything a callback may use is in place before the engine can call.
    m_shell.windows.autoRun = m_options.autoRun;
    m_shell.windows.sayProblems = m_options.headless || m_options.control;
    m_shell.windows.pagesDrawn = !m_options.headless;
    m_shell.frame.instance = m_options.instance;
    m_shell.setHistoryPath(m_historyFile);
}

void CNorrZandrelWindowApp::openHistory() {
    const HistorySettings& history = m_ini.history;
    if (history.enabled) {
        HistoryWriter::Options writer;
        writer.path = m_historyFile;
        writer.retentionDays = history.retentionDays;
        writer.maxBytes = qint64{history.maxSizeMb} << 20;
        writer.notice = [](const QString& text) { printError(text); };
        m_history = std::make_unique<HistoryWriter>(std::move(writer));
        m_shell.setHistory(m_history.get());
    }
}

void CNorrZandrelWindowApp::startEcho() {
    if (m_options.headless) {
        m_echo = std::make_unique<LogEcho>(ConsoleWriter::standardOutput());
        m_shell.setEcho(m_echo.get());
    }
}

void CNorrZandrelWindowApp::readPlans() {
    // The play plans: a rule that cannot be read is named here and in its position's log, and that
    // position plays as it would without one.
    for (int n = 1; n <= PlanSettings::kPositions; ++n) {
        if (const QString problem = m_ini.plan.problemText(n); !problem.isEmpty()) {
            printError(formatLogLine(QStringLiteral("Norrwisp"), problem));
        }
    }
    if (m_ini.plan.paceMaxS > 0 || m_ini.plan.startJitterMin > 0) {
        // The seed makes a run's waits repeatable: it goes where the program's own lines go.
        const QString line = formatLogLine(QStringLiteral("Norrwisp"),
                                           QStringLiteral("计划: 随机种子 %1").arg(m_ini.plan.seed));
        if (m_echo) {
            m_echo->push(line);
        } else {
            printError(line);
        }
    }
    m_shell.windows.plan = &m_ini.plan;
    m_shell.windows.confirm = [](QWidget* parent, const QString& caption, const QString& text) {
        return QMessageBox::warning(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    m_shell.windows.browserFactory = createBrowserHost;
}

bool CNorrZandrelWindowApp::startEngine() {
    m_engine = m_engineFactory();
    m_shell.setEngine(m_engine.get());
    m_model = std::make_unique<ProgramModel>(m_options.instance, QString::fromStdString(m_engine->version()));
    // The one look a second at every open position's robot, shared by everything that shows or watches it.
    m_model->setSnapshotSource([this](int position) {
        return m_engine ? m_engine->robotSnapshot(position) : std::nullopt;
    });
    m_shell.setModel(m_model.get());
    m_settings = std::make_unique<SettingsStore>(QFile::encodeName(workFile(kSettingsFileName)).toStdString(),
                                                 commandSink(*m_engine));
    m_shell.setSettings(m_settings.get());
    m_engine->setListener(this);
    m_engine->setListenPort(m_shell.windows.endpoints.linkPort);
    // A new link secret every run, set before the link opens: the engine then takes only the handshakes
    // of the movies it is handed to.
    const QString secretFile = workFile(kLinkSecretFileName);
    const LinkSecret linkSecret = makeLinkSecret(secretFile);
    if (linkSecret.secret.isEmpty() || !m_engine->onCommand(linkSecretCommand(linkSecret.secret))) {
        releaseEngine();
        showMessage(QStringLiteral("Norrwisp: cannot keep the link secret in %1 (%2)")
                        .arg(secretFile, linkSecret.error.isEmpty() ? QStringLiteral("the engine refused it")
                                                                    : linkSecret.error));
        return false;
    }
    m_shell.windows.endpoints.linkSecret = linkSecret.secret;
    if (!m_engine->start()) {
        const int port = m_shell.windows.endpoints.linkPort;
        releaseEngine();
        showMessage(QStringLiteral("Norrwisp: cannot listen on 127.0.0.1:%1, the port on which the game pages' movies "
                                   "reach the program: another program (or another Norrwisp) is using it")
                        .arg(port));
        return false;
    }
    m_model->setEngineListening(true);
    return true;
}

bool CNorrZandrelWindowApp::checkProgramVersion() {
    const VersionCheckResult version = checkVersion(m_shell.windows.endpoints.versionServer, m_engine->version(), m_workDir);
    if (!version.proceed()) {
        showMessage(version.message);
        return false;
    }
    return true;
}

void CNorrZandrelWindowApp::watchTerminationSignals() {
    m_signals = std::make_unique<TerminationSignals>();
    connect(m_signals.get(), &TerminationSignals::terminationRequested, this, &QCoreApplication::quit);
}

// A position's line as the tray alerts write theirs. The program's own (position 0: stopping, the test
// message's failure) has no log; headless it is echoed, but only where push channels are configured, so
// a plain headless run still prints nothing of its own.
void CNorrZandrelWindowApp::alertLine(int position, const QString& text) {
    if (position != 0) {
        m_shell.log.write(position, LogOrigin::Program, text);
    } else if (m_echo && m_notifier && m_notifier->channelCount() > 0) {
        m_echo->push(formatLogLine(QStringLiteral("Norrwisp"), text));
    }
}

void CNorrZandrelWindowApp::programLine(const QString& text) {
    const QString line = formatLogLine(QStringLiteral("Norrwisp"), text);
    if (m_echo) {
        m_echo->push(line);
    } else {
        printError(line);
    }
    if (m_history) {
        m_history->recordLog(0, text, LogOrigin::Program, std::nullopt);
    }
}

void CNorrZandrelWindowApp::startAlerts() {
    // The state model's alerts go to the push channels; the rules fed by the model raise theirs there.
    for (const QString& notice : m_ini.notify.notices) {
        printError(notice);
    }
    const AlertLog alertLog = [this](int position, const QString& text) { alertLine(position, text); };
    m_notifier = std::make_unique<Notifier>(m_ini.notify, m_options.instance, alertLog);
    m_notifier->watch(*m_model);
    m_playWatch = std::make_unique<PlayWatch>(*m_model, m_ini.notify.notPlayingMinutes, alertLog);
    m_clockJumpWatch = std::make_unique<ClockJumpWatch>(*m_model, [this](const QString& text) { programLine(text); });
    m_backoffWatch = std::make_unique<BackoffWatch>(*m_model, m_shell.windows.watchdog.backoffMaxS, alertLog, nullptr,
                                                    m_shell.windows.watchdog.giveUpAfter);
    m_giveUpWatch = std::make_unique<GiveUpWatch>(*m_model, m_shell.windows.watchdog.giveUpAfter, alertLog);
    m_stoppingAlert = std::make_unique<StoppingAlert>(*m_model, alertLog);
    m_shell.makeAlerts();
    m_shell.actions.setNotifyTest([this] {
        const int sent = m_notifier ? m_notifier->sendTest() : 0;
        return sent > 0 ? ActionResult{true, QStringLiteral("notify-test sent %1").arg(sent)}
                        : ActionResult{false, QStringLiteral("notify-test no channels")};
    });
}

bool CNorrZandrelWindowApp::startWebServer() {
    if (!m_webSettings.enabled) {
        return true;
    }
    WebServer::Options web;
    web.host = m_webSettings.host;
    web.port = m_webSettings.port;
    web.token = m_webSettings.token;
    web.tokenSource = m_webSettings.tokenSource;
    web.publicUrl = m_webSettings.publicUrl;
    web.sessionHours = m_webSettings.sessionHours;
    web.historyPath = m_historyFile;
    m_web = std::make_unique<WebServer>(*m_model, &m_shell.actions, std::move(web));
    // The settings actions are the main frame's; the server stops before the main frame goes.
    m_web->setSettingsActions(&m_mainFrame->settingsActions());
    QString error;
    if (!m_web->start(error)) {
        m_web.reset();
        showMessage(error);
        return false;
    }
    return true;
}

void CNorrZandrelWindowApp::startChat() {
    // Commands from the chat and the daily digest, when [notify] asks for them; the chat's own lines are
    // the program's (position 0), a position's (a pause that ended) go to that position's log.
    ChatParts::Context chat;
    chat.settings = &m_ini.notify;
    chat.instance = m_options.instance;
    chat.workDir = m_workDir;
    chat.historyPath = m_historyFile;
    chat.actions = &m_shell.actions;
    chat.model = m_model.get();
    chat.plan = [model = m_model.get()](int position) { return model->position(position).planStatus(); };
    chat.notifier = m_notifier.get();
    chat.flushHistory = [this] {
        if (m_history) m_history->flush();
    };
    chat.log = [this](int position, const QString& text) {
        position == 0 ? programLine(text) : alertLine(position, text);
    };
    m_chat = ChatParts::make(chat);
}

void CNorrZandrelWindowApp::showMainFrame() {
    if (!m_sandboxOff.isEmpty()) {
        m_mainFrame->outputPane()->showNotice(sandboxNotice(SandboxInputs::current()));
    }
    // Headless, nobody could see the main window: never shown, it has no backing store, and the
    // position windows' browser views allocate no frame buffers (an image the size of each view).
    // The pages load and play all the same; they are kept hidden either way.
    if (!m_options.headless) {
        m_mainFrame->show();
    }
}

void CNorrZandrelWindowApp::openStartPositions() {
    // --positions wins; a desktop run otherwise opens again what its last exit left open.
    const StartPositions start = startPositions(m_options, m_ini.view);
    m_shell.windows.playWhenReady = start.playWhenReady;
    for (int position : start.open) {
        m_mainFrame->openPosition(position);
    }
}

void CNorrZandrelWindowApp::startControlChannel() {
    if (m_options.control) {
        m_control = std::make_unique<ControlChannel>(m_shell.control, *m_mainFrame, stdout);
        m_input = std::make_unique<StandardInputLines>();
        connect(m_input.get(), &StandardInputLines::lineRead, m_control.get(), &ControlChannel::handleLine);
    }
}

QString CNorrZandrelWindowApp::workFile(const char* name) const {
    return QDir(m_workDir).absoluteFilePath(QString::fromLatin1(name));
}

void CNorrZandrelWindowApp::exitInstance() {
    // Said once, while the windows and the engine are still there (a second call finds it not listening);
    // only by a program that had started: a refused start is no stop the user needs to hear of.
    if (m_started && m_model && m_model->engineListening()) {
        m_model->announceStopping();
    }
    // No command is read once the program is stopping; the digest's link to the notifier goes with it.
    m_chat.reset();
    if (m_notifier) {
        // The push channels get their bounded drain, so "the program is stopping" goes out.
        m_notifier->shutdown();
        m_notifier.reset();
    }
    // The server's threads end before anything it reads goes.
    m_web.reset();
    m_input.reset();
    m_control.reset();
    // What the next start opens again: kept by every desktop run that started, at its end.
    if (m_started && m_mainFrame && !m_options.headless) {
        if (const QString why = saveOpenPositions(m_shell.windows.iniPath, m_mainFrame->openPositions()); !why.isEmpty()) {
            printError(QStringLiteral("Norrwisp: cannot keep the open positions in %1 (%2)").arg(m_shell.windows.iniPath, why));
        }
    }
    m_mainFrame.reset();
    if (m_instance) {
        m_instance->release();
        m_instance.reset();
    }
    releaseEngine();
    // The engine is gone: the calls it queued are run or dropped with the model.
    m_shell.actions.setNotifyTest(nullptr);
    m_shell.dropAlerts();
    m_stoppingAlert.reset();
    m_backoffWatch.reset();
    m_giveUpWatch.reset();
    m_clockJumpWatch.reset();
    m_playWatch.reset();
    m_shell.setModel(nullptr);
    m_model.reset();
    // No engine line comes any more: the writer takes in what it still holds and ends.
    m_shell.setHistory(nullptr);
    m_history.reset();
    m_signals.reset();
    // The engine is gone: no line comes from it any more. What is queued for the console is written
    // now, within a bound, since a console that stopped reading must not keep the program from ending.
    if (m_echo) {
        m_echo->flush(kConsoleFlushLimit);
    }
    ConsoleWriter::standardError().flush(kConsoleFlushLimit);
}

void CNorrZandrelWindowApp::releaseEngine() {
    if (!m_engine) {
        return;
    }
    m_engine->setListener(nullptr);
    if (m_model) {
        m_model->setEngineListening(false);
    }
    m_shell.setSettings(nullptr);
    m_settings.reset();
    m_shell.setEngine(nullptr);
    m_engine.reset();
}

void CNorrZandrelWindowApp::pushRefusal() {
    // Before the endpoint file was found readable there is no [notify] to go by.
    if (m_refusal.isEmpty() || m_shell.windows.iniPath.isEmpty()) {
        return;
    }
    const NotifySettings& notify = m_ini.notify;
    if (!notify.startupFailed) {
        return;
    }
    Notifier notifier(notify, m_options.instance, [](int, const QString& text) { printError(text); });
    QString reason = m_refusal;
    if (reason.startsWith(kMessagePrefix)) {
        reason.remove(0, kMessagePrefix.size());
    }
    notifier.post({0, historyNow(), 0, QStringLiteral("startup_failed"), QStringLiteral("Norrwisp"),
                   QStringLiteral("启动失败：") + reason});
    notifier.shutdown();
}

void CNorrZandrelWindowApp::showMessage(const QString& text) {
    m_refusal = text;
    printError(text);
    if (m_options.headless || m_options.report) {  // no window to show it in
        return;
    }
    QMessageBox box(QMessageBox::Information, kAppTitle, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void CNorrZandrelWindowApp::onCommand(int robotId, int type, const char* data) {
    m_router.onCommand(robotId, type, data);
}

void CNorrZandrelWindowApp::onDebug(int robotId, const char* text) { m_router.onDebug(robotId, text); }

void CNorrZandrelWindowApp::onLog(int robotId, const char* text) { m_router.onLog(robotId, text); }

}  // namespace norr::gui
