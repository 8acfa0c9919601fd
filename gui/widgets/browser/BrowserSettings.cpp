#include "browser/BrowserSettings.h"
#include "config/IniFile.h"

#include <QSettings>

namespace norr::gui {

BrowserSettings loadBrowserSettings(const QString& iniPath) {
    BrowserSettings settings;
    QSettings file(readableIniPath(iniPath), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("browser"));
    settings.privateProfiles = file.value(QStringLiteral("private_profiles"), settings.privateProfiles).toBool();
    return settings;
}

}  // namespace norr::gui
