#include "app/ProgramIni.h"

namespace norr::gui {

ProgramIni readProgramIni(const QString& path) {
    const QString writeError = writeFreshEndpointFile(path);
    ProgramIni ini;
    ini.file = readIniValues(path);
    ini.endpoints = loadEndpoints(ini.file);
    ini.endpoints.writeError = writeError;
    ini.watchdog = loadWatchdogSettings(ini.file);
    ini.alerts = loadAlertSettings(ini.file);
    ini.view = loadViewSettings(ini.file);
    ini.history = loadHistorySettings(ini.file);
    ini.plan = loadPlanSettings(ini.file);
    ini.notify = loadNotifySettings(ini.file);
    return ini;
}

}  // namespace norr::gui
