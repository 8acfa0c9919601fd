/*
 * Reads the alert switches from one group, passing the struct's initial values as fallbacks, so a
 * default is changed in AlertSettings and nowhere here.
 */
#include "alerts/AlertSettings.h"

#include "config/IniSwitch.h"

namespace norr::gui {

AlertSettings loadAlertSettings(const IniValues& values) {
    const IniGroup file = values.group(QStringLiteral("alerts"));
    AlertSettings settings;
    settings.loginFailed = iniSwitch(file, QStringLiteral("login_failed"), settings.loginFailed);
    settings.stoppedPlaying = iniSwitch(file, QStringLiteral("stopped_playing"), settings.stoppedPlaying);
    settings.dailiesDone = iniSwitch(file, QStringLiteral("dailies_done"), settings.dailiesDone);
    return settings;
}

}  // namespace norr::gui
