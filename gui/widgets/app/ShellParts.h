// What the application hands its parts, in one place: the state they share (the open positions, the
// one log path of the positions' lines), the program's actions over the model and the engine
// (ModelActions), the alert rules (AlertsKeeper, once made), and each part's context (the position
// windows', the main frame's, the engine router's, the control channel's), linked to one another. Each
// part sees only its own context; the application (and the shell's tests, which build the parts the same
// way) sets the program's objects here with the setters, which reach every context that holds them.
//
// Threads: built and set on the GUI thread before the engine starts; a setter that clears an object runs
// only once the engine can no longer call (the router's context is read on the engine's threads).
#pragma once

#include <QString>
#include <memory>

#include "alerts/AlertSettings.h"
#include "alerts/AlertsKeeper.h"
#include "app/ControlChannel.h"
#include "shell/CMainFrame.h"
#include "shell/EngineRouter.h"
#include "shell/PositionLog.h"
#include "shell/PositionWindowContext.h"
#include "shell/SharedPositions.h"
#include "state/ModelActions.h"

namespace norr::gui {

struct ShellParts {
    ShellParts();
    ~ShellParts();
    ShellParts(const ShellParts&) = delete;
    ShellParts& operator=(const ShellParts&) = delete;

    // Not owned; null clears them.
    void setEngine(EngineHandle* engine);
    void setModel(ProgramModel* model);
    void setSettings(SettingsStore* settings);
    // With both the model and the history set, today's chores and dailies alert are restored from the
    // history's file into the model's tally, so both come before the engine starts.
    void setHistory(HistoryWriter* history);
    void setEcho(LogEcho* echo);
    // The history database that the statistics window and the line commands read.
    void setHistoryPath(const QString& path);
    // Makes the alert rules over the model, the settings and the history set so far (the model must be
    // set), with `alertSettings`; their lines go to the open position's log as the program's own
    // (through the log path). Before the main frame and the windows.
    void makeAlerts();
    // Before the model goes.
    void dropAlerts();

    SharedPositions shared;
    PositionLog log{shared.positions};
    ModelActions actions;
    AlertSettings alertSettings;  // [alerts] of norrwisp.ini
    std::unique_ptr<AlertsKeeper> alerts;
    PositionWindowContext windows;
    CMainFrame::Context frame;
    EngineRouter::Context routing;
    ControlChannel::Context control;

private:
    void restoreChores();
};

}  // namespace norr::gui
