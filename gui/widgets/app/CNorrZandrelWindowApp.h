// The application object: owns the start-up (one instance, the engine, the version check, the main
// window), the engine's listener (routed by EngineRouter) and the shutdown.
//
// Start-up: options and working directory, the endpoint file, the instance lock, the state model, the
// engine (created, listened to, started), the version check, the main window and the positions named on
// the command line. Shutdown: the model announces the end, then the main window and its positions go,
// the instance lock, the engine, and last the model (so no call the engine queued reaches a dead one). The web server, when it is on,
// starts after the main window and stops first.
//
// Threads: constructed, started and stopped on the GUI thread. The listener operations are called on
// the engine's threads and only forward to the router.
#pragma once

#include <QApplication>
#include <memory>

#include "ZDEngine.h"
#include "config/AppOptions.h"
#include "engine/EngineHandle.h"
#include "shell/EngineRouter.h"
#include "app/ProgramIni.h"
#include "app/ShellParts.h"
#include "web/WebSettings.h"

namespace norr::gui {

class BackoffWatch;
struct ChatParts;
class GiveUpWatch;
class CMainFrame;
class ControlChannel;
class HistoryWriter;
class InstanceGuard;
class LogEcho;
class Notifier;
class ClockJumpWatch;
class PlayWatch;
class ProgramModel;
class StandardInputLines;
class StoppingAlert;
class TerminationSignals;
class WebServer;

}  // namespace norr::gui

class SettingsStore;

namespace norr::gui {

class CNorrZandrelWindowApp : public QApplication, public ZDEng::ZDEngineListener {
    Q_OBJECT
public:
    // Sets what must be set before the application object exists: the trace's rules and console (Trace.h), the
    // sandbox switch for root, the offscreen platform for --headless (unless a platform is chosen
    // already), the web engine's environment and shared GL contexts for the web views.
    static void prepareEnvironment(int argc, char** argv);

    CNorrZandrelWindowApp(int& argc, char** argv, EngineFactory engineFactory);
    ~CNorrZandrelWindowApp() override;

    // The whole run: start-up, the event loop, shutdown. Returns the process exit code.
    int run();

    void onCommand(int robotId, int type, const char* data) override;
    void onDebug(int robotId, const char* text) override;
    void onLog(int robotId, const char* text) override;

private:
    // Start-up, in these steps; false when the program is to end with m_exitCode. Each step that can
    // refuse the start says why (showMessage) and returns false.
    bool initInstance();
    // The options (a bad command line ends with kBadCommandLine).
    bool readCommandLine();
    // --web-token-new: prints a new token (the exit code 0 when there was one).
    void printNewWebToken();
    // Makes and enters the working directory, refused when others may write there.
    bool enterWorkDir();
    bool checkWorkDirWritable();
    // norrwisp.ini, read once (ProgramIni): refused when it holds what Norrwisp never writes; written fresh
    // when missing; the endpoints with the command line's overrides, the watchdog, the alerts, the view.
    bool readEndpointFile();
    // The instance lock: a second copy of the same instance ends here, silently.
    bool holdInstanceLock();
    // Removes what a crash in the middle of a save left beside the files written whole.
    void removeUnfinishedWrites();
    // A link_port in the file that is no port ends the start.
    bool checkLinkPort();
    // [web] with --web and --web-token-file on top; a setting the server cannot start with ends the start.
    bool readWebSettings();
    // Warns when Chromium's sandbox is off; no entry page ends a headless start.
    bool checkSandboxAndEntryPage();
    // What the callbacks read, set before the engine can call.
    void prepareShell();
    // The history's writer, unless [history] switches it off.
    void openHistory();
    // Headless: the log lines echoed on standard output.
    void startEcho();
    // [plan]: the rules' problems said, the pacing's seed said, the play plans handed to the positions.
    void readPlans();
    // The engine, the state model and the settings file; the link secret set, the link opened.
    bool startEngine();
    bool checkProgramVersion();
    void watchTerminationSignals();
    // [notify]: its notices said, the push channels and the rules that watch the model.
    void startAlerts();
    // [web] enabled or --web: the web server, on the main frame's actions.
    bool startWebServer();
    // The chat's commands and the daily digest, when [notify] asks for them.
    void startChat();
    // The sandbox notice in the output pane; the main window shown unless headless.
    void showMainFrame();
    // --positions, or what the last desktop exit left open.
    void openStartPositions();
    // --control: line commands on standard input.
    void startControlChannel();
    // A line of a position as the tray alerts write theirs. The program's own (position 0: stopping, the
    // test message's failure) has no log; headless it is echoed, but only where push channels are
    // configured, so a plain headless run still prints nothing of its own.
    void alertLine(int position, const QString& text);
    // The program's own lines (a jump of the calendar time, the chat commands'): among the log lines when
    // headless, on standard error with a window, and in the history (position 0), whose times jump with it.
    void programLine(const QString& text);
    // `name` in the working directory.
    QString workFile(const char* name) const;
    void exitInstance();
    // Stops the engine's callbacks, then drops the settings store (it sends through the engine) and the
    // engine. Nothing happens without an engine.
    void releaseEngine();
    // A start-up failure message: on standard error, and in a message box when there is a window. The
    // last one is the reason a refused start gives.
    void showMessage(const QString& text);
    // With [notify] startup_failed on, a refused start pushes "启动失败：REASON" (a bounded drain).
    void pushRefusal();

    EngineFactory m_engineFactory;
    AppOptions m_options;
    ShellParts m_shell;  // what each part is handed
    EngineRouter m_router{m_shell.routing};
    std::unique_ptr<InstanceGuard> m_instance;
    std::unique_ptr<HistoryWriter> m_history;  // null when the history is switched off; outlives the engine
    std::unique_ptr<ProgramModel> m_model;      // the state model; outlives the engine and the windows
    std::unique_ptr<EngineHandle> m_engine;
    std::unique_ptr<SettingsStore> m_settings;  // the settings file; sends through m_engine, so goes first
    std::unique_ptr<LogEcho> m_echo;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<TerminationSignals> m_signals;
    std::unique_ptr<ControlChannel> m_control;     // --control only
    std::unique_ptr<Notifier> m_notifier;           // the push channels ([notify]); null once stopped
    std::unique_ptr<PlayWatch> m_playWatch;
    std::unique_ptr<ClockJumpWatch> m_clockJumpWatch;
    std::unique_ptr<BackoffWatch> m_backoffWatch;
    std::unique_ptr<GiveUpWatch> m_giveUpWatch;
    std::unique_ptr<StoppingAlert> m_stoppingAlert;
    std::unique_ptr<StandardInputLines> m_input;  // --control only
    QString m_workDir;      // absolute, entered at start
    QString m_historyFile;  // history.db in the working directory
    QString m_sandboxOff;   // why Chromium's sandbox is off, or empty
    WebSettings m_webSettings;
    ProgramIni m_ini;  // norrwisp.ini as it was at start; [plan] is the positions' play windows and pacing
    std::unique_ptr<ChatParts> m_chat;        // chat commands and the digest ([notify]); go before the main frame
    std::unique_ptr<WebServer> m_web;         // [web] enabled or --web only; stopped before the engine goes
    int m_exitCode = 0;
    bool m_started = false;  // start-up went through: only then is the end announced
    QString m_refusal;       // the last start-up message
};

}  // namespace norr::gui
