#include "app/ShellParts.h"

#include "history/DailyDone.h"
#include "history/HistoryWriter.h"

namespace norr::gui {

ShellParts::ShellParts() {
    windows.shared = &shared;
    frame.shared = &shared;
    frame.names = &names;
    frame.chores = &chores;
    frame.windows = &windows;
    routing.shared = &shared;
    routing.names = &names;
    routing.chores = &chores;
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
    if (history) {
        // The day so far, before the engine can report a chore: the engine asks again after a start.
        chores.restore(readDailyDone(history->path(), todayKey()));
    }
}

void ShellParts::setEcho(LogEcho* echo) {
    windows.echo = echo;
    frame.echo = echo;
    routing.echo = echo;
}

void ShellParts::setHistoryPath(const QString& path) {
    frame.historyPath = path;
    control.historyPath = path;
}

}  // namespace norr::gui
