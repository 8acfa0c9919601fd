#include "app/ShellParts.h"

#include "history/DailyDone.h"
#include "history/HistoryWriter.h"
#include "shell/ProgramLine.h"

namespace norr::gui {

ShellParts::ShellParts() {
    windows.shared = &shared;
    frame.shared = &shared;
    frame.windows = &windows;
    frame.actions = &actions;
    control.actions = &actions;
    routing.shared = &shared;
    routing.chores = &chores;
}

ShellParts::~ShellParts() = default;

void ShellParts::setEngine(EngineHandle* engine) {
    windows.engine = engine;
    control.engine = engine;
    actions.setEngine(engine);
}

void ShellParts::setModel(ProgramModel* model) {
    windows.model = model;
    frame.model = model;
    routing.model = model;
    control.model = model;
    actions.setModel(model);
}

void ShellParts::setSettings(SettingsStore* settings) {
    windows.settings = settings;
    routing.settings = settings;
}

void ShellParts::setHistory(HistoryWriter* history) {
    routing.history = history;
    control.history = history;
    if (history) {
        // The day so far, before the engine can report a chore: the engine asks again after a start.
        chores.restore(readDailyDone(history->path(), todayKey()));
    }
}

void ShellParts::setEcho(LogEcho* echo) {
    windows.echo = echo;
    routing.echo = echo;
}

void ShellParts::setHistoryPath(const QString& path) {
    frame.historyPath = path;
    control.historyPath = path;
}

void ShellParts::makeAlerts() {
    AlertsKeeper::Context context;
    context.model = windows.model;
    context.chores = &chores;
    context.settings = windows.settings;
    context.history = routing.history;
    context.alertSettings = alertSettings;
    context.log = [this](int position, const QString& text) {
        if (const auto state = shared.positions.find(position)) {
            writeProgramLine(windows.echo, windows.model, *state, text);
        }
    };
    alerts = std::make_unique<AlertsKeeper>(context);
    windows.alerts = &alerts->alerts();
    frame.alerts = &alerts->alerts();
}

void ShellParts::dropAlerts() {
    windows.alerts = nullptr;
    frame.alerts = nullptr;
    alerts.reset();
}

}  // namespace norr::gui
