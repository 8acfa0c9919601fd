#include "app/ShellParts.h"

#include "history/DailyDone.h"
#include "history/HistoryWriter.h"
#include "state/ProgramModel.h"

namespace norr::gui {

ShellParts::ShellParts() {
    windows.shared = &shared;
    windows.log = &log;
    frame.shared = &shared;
    frame.names = &names;
    frame.windows = &windows;
    routing.shared = &shared;
    routing.names = &names;
    routing.log = &log;
}

void ShellParts::setEngine(EngineHandle* engine) {
    windows.engine = engine;
    control.engine = engine;
}

void ShellParts::setModel(ProgramModel* model) {
    windows.model = model;
    frame.model = model;
    routing.model = model;
    control.model = model;
    log.setModel(model);
    restoreChores();
}

void ShellParts::setSettings(SettingsStore* settings) {
    windows.settings = settings;
    frame.settings = settings;
    routing.settings = settings;
}

void ShellParts::setHistory(HistoryWriter* history) {
    routing.history = history;
    control.history = history;
    frame.history = history;
    log.setHistory(history);
    restoreChores();
}

void ShellParts::restoreChores() {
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

}  // namespace norr::gui
