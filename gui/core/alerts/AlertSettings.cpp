#include "alerts/AlertSettings.h"

#include <QSettings>

#include "config/IniSwitch.h"
#include "config/IniFile.h"

namespace norr::gui {

AlertSettings loadAlertSettings(const QString& path) {
    QSettings file(readableIniPath(path), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("alerts"));
    AlertSettings settings;
    settings.loginFailed = iniSwitch(file, QStringLiteral("login_failed"), settings.loginFailed);
    settings.stoppedPlaying = iniSwitch(file, QStringLiteral("stopped_playing"), settings.stoppedPlaying);
    settings.dailiesDone = iniSwitch(file, QStringLiteral("dailies_done"), settings.dailiesDone);
    return settings;
}

}  // namespace norr::gui
