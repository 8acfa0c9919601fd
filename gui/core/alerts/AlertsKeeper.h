// The alert rules (Alerts) as the application owns them, fed from the state model: after each second's
// snapshots it tells them whether every position is linked and lets them look at the day's chores, and a
// position that closes is told at once. So a headless run, whose main window nobody sees, watches its
// positions as a desktop run does. The main frame lends its tray for the notifications while it exists
// (Alerts::setNotify); the position windows hand their page messages and reloads to alerts().
//
// Threads: GUI thread only (the model's). The day's chores are the model's ChoreTally.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "alerts/AlertSettings.h"
#include "alerts/Alerts.h"

class SettingsStore;

namespace norr::gui {

class HistoryWriter;
class ProgramModel;

class AlertsKeeper : public QObject {
    Q_OBJECT
public:
    struct Context {
        ProgramModel* model = nullptr;  // must be set; outlives the keeper (its tally: today's chores)
        // The settings file, which the daily alert reads a position's chores from; may be null.
        SettingsStore* settings = nullptr;
        // Where the day's dailies alert is kept across restarts; null when the history is off.
        HistoryWriter* history = nullptr;
        AlertSettings alertSettings;
        // A line in an open position's log (the application's: through the log path).
        std::function<void(int position, const QString& text)> log;
    };

    explicit AlertsKeeper(const Context& context);
    ~AlertsKeeper() override;

    Alerts& alerts() const { return *m_alerts; }
    // One look at every position as the model has it (after each second's snapshots; tests call it).
    void lookAtPositions();

private:
    ProgramModel& m_model;
    std::unique_ptr<Alerts> m_alerts;
};

}  // namespace norr::gui
