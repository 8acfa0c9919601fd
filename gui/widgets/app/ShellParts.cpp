/*
 * Links the contexts of the program's parts to one another, so that one setter call reaches each
 * context holding that pointer. The constructor joins what lives inside this object; those
 * addresses hold because it cannot be copied. The setters store pointers without owning them, and
 * makeAlerts() takes the values set so far, so it has to come after the model, the settings and
 * the history.
 */
#include "app/ShellParts.h"

#include "history/DailyDone.h"
#include "history/HistoryWriter.h"
#include "state/ProgramModel.h"

namespace norr::gui {

ShellParts::ShellParts() {
    windows.shared = &shared;
    windows.log = &log;
    frame.shared = &shared;
    frame.windows = &windows;
    frame.actions = &actions;
    control.actions = &actions;
    routing.shared = &shared;
    routing.log = &log;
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
    log.setModel(model);
    restoreChores();
}

void ShellParts::setSettings(SettingsStore* settings) {
    windows.settings = settings;
    routing.settings = settings;
}

void ShellParts::setHistory(HistoryWriter* history) {
    routing.history = history;
    control.history = history;
    log.setHistory(history);
    restoreChores();
}

void ShellParts::restoreChores() {
    // Both setters end here, so they may run in either order: the second one finds both pointers
    // set and restores. Clearing either pointer with null restores nothing.
    if (routing.model && routing.history) {
        // The day so far, before the engine can report a chore: the engine asks again after a start.
        routing.model->chores().restore(readDailyDone(routing.history->path(), todayKey()));
    }
}

void ShellParts::setEcho(LogEcho* echo) { log.setEcho(echo); }

void ShellParts::setHistoryPath(const QString& path) {
    frame.historyPath = path;
    control.historyPath = path;
}

void ShellParts::makeAlerts() {
    AlertsKeeper::Context context;
    context.model = windows.model;
    context.settings = windows.settings;
    context.history = routing.history;
    context.alertSettings = alertSettings;
    // The callback reaches the log through this object; alerts is declared after log, so it is
    // destroyed first.
    context.log = [this](int position, const QString& text) { log.write(position, LogOrigin::Program, text); };
    alerts = std::make_unique<AlertsKeeper>(context);
    windows.alerts = &alerts->alerts();
    frame.alerts = &alerts->alerts();
}

void ShellParts::dropAlerts() {
    // The borrowed pointers are cleared first, so neither context is left pointing at destroyed
    // rules.
    windows.alerts = nullptr;
    frame.alerts = nullptr;
    alerts.reset();
}

}  // namespace norr::gui
