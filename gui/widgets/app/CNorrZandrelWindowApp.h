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
#include "app/ShellParts.h"
#include "plan/PlanSettings.h"
#include "shell/ViewSettings.h"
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
    // Start-up; false when the program is to end with m_exitCode.
    bool initInstance();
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
    WebSettings m_webSettings;
    PlanSettings m_planSettings;  // [plan]: the positions' play windows and the pacing
    ViewSettings m_view;  // norrwisp.ini's [view] as it was at start
    std::unique_ptr<ChatParts> m_chat;        // chat commands and the digest ([notify]); go before the main frame
    std::unique_ptr<WebServer> m_web;         // [web] enabled or --web only; stopped before the engine goes
    int m_exitCode = 0;
    bool m_started = false;  // start-up went through: only then is the end announced
    QString m_refusal;       // the last start-up message
};

}  // namespace norr::gui
