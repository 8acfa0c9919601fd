// What a position window (CNorrZandrelWindowView) takes from the program: the engine, the settings
// store, the state model, the log path, the shared open positions, the endpoints and the watchdog's
// limits, the alert rules, and the few choices a test replaces (how the user is asked, how a browser is
// made). The application owns it and fills it before the main frame opens a window.
//
// Threads: GUI thread only. The pointers are not owned; null where the program has none (no engine, no
// settings window, no alerts), except `model`, `log` and `shared`, which every window needs.
#pragma once

#include <QString>
#include <functional>
#include <set>

#include "config/AppOptions.h"
#include "shell/BrowserHost.h"
#include "shell/WatchdogSettings.h"

class QWidget;
class SettingsStore;

namespace norr::gui {

class Alerts;
struct PlanSettings;
class EngineHandle;
class PositionLog;
class ProgramModel;
struct SharedPositions;

struct PositionWindowContext {
    EngineHandle* engine = nullptr;
    // The settings file; null: the settings window does not open.
    SettingsStore* settings = nullptr;
    ProgramModel* model = nullptr;     // outlives every window
    PositionLog* log = nullptr;        // where the window's and its browser's lines go; outlives every window
    SharedPositions* shared = nullptr;  // the window registers its position there
    Endpoints endpoints;
    WatchdogSettings watchdog;         // each window's watchdog takes these limits when it opens
    bool autoRun = false;              // headless --run: auto-play on when a robot is ready
    // Positions restored as playing at the last exit ([view] restore): auto-play on at each one's first
    // ready report, which takes it out.
    std::set<int> playWhenReady;
    // Headless or with line commands: the settings window's errors are also a line in the position's
    // log and on standard error, where a script (or nobody, headless) would miss a message box.
    bool sayProblems = false;
    // False headless: nobody ever sees a page, so the browsers keep theirs hidden and Chromium draws
    // none (their timers run at full speed all the same).
    bool pagesDrawn = true;
    QString iniPath;                   // norrwisp.ini, where the windows keep the user's view choices; empty: not kept
    Alerts* alerts = nullptr;          // the application's (AlertsKeeper), while they exist
    const PlanSettings* plan = nullptr;  // [plan] of norrwisp.ini; null: no plans, no pacing

    // Asks OK/Cancel with an exclamation icon; true for OK.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> confirm;
    // Makes a position window's browser.
    BrowserHostFactory browserFactory;
    // Told of every reload a position's watchdog makes, with its reason; may be empty.
    std::function<void(int position, const QString& reason)> watchdogRestarted;
};

}  // namespace norr::gui
