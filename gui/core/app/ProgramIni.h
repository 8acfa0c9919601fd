// norrwisp.ini as a start reads it: once (readIniValues), into the typed groups the start uses. Each
// group's rules, defaults and notices stay in the group's own file (loadEndpoints, loadWatchdogSettings,
// ...), each a function of the one reading; [web] is resolved from the same reading once the link's
// port and the command line are known (resolveWebSettings).
//
// Read at start: the endpoints, [watchdog], [alerts], [view], [history], [plan] and [notify]. Read each
// time they are needed, from a reading of their own: [browser] and [view] schedule when a position
// opens, every group the program settings window shows when it opens and when it saves.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>

#include "alerts/AlertSettings.h"
#include "config/AppOptions.h"
#include "config/IniValues.h"
#include "history/HistorySettings.h"
#include "notify/NotifySettings.h"
#include "plan/PlanSettings.h"
#include "shell/ViewSettings.h"
#include "shell/WatchdogSettings.h"

namespace norr::gui {

struct ProgramIni {
    IniValues file;       // the one reading; file.refusal: the file is not read, every group is its default
    Endpoints endpoints;  // the file's, before the command line's overrides
    WatchdogSettings watchdog;
    AlertSettings alerts;
    ViewSettings view;
    HistorySettings history;
    PlanSettings plan;
    NotifySettings notify;
};

// Writes a fresh file at `path` when there is none (writeFreshEndpointFile; why it could not be is in
// endpoints.writeError), then reads it once into its groups.
ProgramIni readProgramIni(const QString& path);

}  // namespace norr::gui
