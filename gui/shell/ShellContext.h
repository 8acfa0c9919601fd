// What the shell's windows and the engine listener share: the engine, the settings store, the state
// model and the actions on it, the open positions, the name slots, the current and active position, the endpoints and
// the few choices a test replaces (how the user is asked, how a browser is made).
//
// Threads: the members are set up on the GUI thread before the engine starts and not replaced later.
// positions, names, chores, currentPosition and activePosition are safe on any thread; the widgets and
// functions marked "GUI thread" are used there only.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

#include "alerts/AlertSettings.h"
#include "alerts/ChoreTally.h"
#include "app/AppOptions.h"
#include "shell/BrowserHost.h"
#include "shell/NameSlots.h"
#include "shell/PositionRegistry.h"
#include "shell/WatchdogSettings.h"
#include "state/ProgramActions.h"

class QWidget;
class SettingsStore;

namespace norr::gui {

class Alerts;
class COutputWnd;
class EngineHandle;
class HistoryWriter;
class LogEcho;
class ProgramModel;

struct ShellContext {
    EngineHandle* engine = nullptr;  // not owned; the application's engine
    // Not owned; the application's settings file, whose messages go out through `engine`. Its
    // sendPositionSettings runs on the engine's dispatch thread (RobotReady) and the GUI thread (a
    // save). Null: nothing is sent when a robot is ready, and the settings window does not open.
    SettingsStore* settings = nullptr;
    // Not owned; the application's state model, which outlives the engine and every window. GUI thread:
    // the engine's threads reach it only by queued calls (EngineRouter). Every window needs one.
    ProgramModel* model = nullptr;
    // Not owned; the main frame's actions (open, close, reload, auto-play, test notification) while the
    // frame exists, else null. GUI thread.
    ProgramActions* actions = nullptr;
    PositionRegistry positions;
    NameSlots names;
    std::atomic<int> currentPosition{0};  // whose log the output pane shows; written on the GUI thread
    std::atomic<int> activePosition{0};   // the active position window's number; written on the GUI thread
    Endpoints endpoints;
    WatchdogSettings watchdog;      // each position window's watchdog takes these limits when it opens
    bool autoRun = false;           // headless --run: auto-play on when a robot is ready
    // False headless: nobody ever sees a page, so the browsers keep theirs hidden and Chromium draws
    // none (their timers run at full speed all the same).
    bool pagesDrawn = true;
    QString instance;               // --instance NAME; empty for the unnamed program
    LogEcho* echo = nullptr;        // not owned; headless copy of the log lines, or null
    HistoryWriter* history = nullptr;  // not owned; records lines, figures and outcomes, or null when off
    QString historyPath;            // the history database that the statistics and line commands read
    COutputWnd* outputPane = nullptr;  // not owned; GUI thread
    QString iniPath;                // norrwisp.ini, where the windows keep the user's view choices; empty: not kept
    AlertSettings alertSettings;    // which alerts are on
    ChoreTally chores;              // today's successful chores; filled by the engine router, read by the alerts
    Alerts* alerts = nullptr;       // not owned; the main frame's alerts while it exists; GUI thread

    // Asks OK/Cancel with an exclamation icon; true for OK. GUI thread.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> confirm;
    // Makes a position window's browser. GUI thread.
    BrowserHostFactory browserFactory;
    // Told of every reload a position's watchdog makes, with its reason; may be empty. GUI thread.
    std::function<void(int position, const QString& reason)> watchdogRestarted;
    // Sends a test notification to every push channel (ProgramActions::notifyTest's answer); empty: there
    // are none, and the answer is "notify-test no channels". GUI thread.
    std::function<ActionResult()> notifyTest;
};

// The caption of the program's message boxes.
inline const QString kAppTitle = QStringLiteral("NorrZandrelWindow");

}  // namespace norr::gui
