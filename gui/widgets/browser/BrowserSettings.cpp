/*
 * Fills the browser options from their ini group, with each struct default serving as the fallback
 * for its key.
 */
#include "browser/BrowserSettings.h"

namespace norr::gui {

BrowserSettings loadBrowserSettings(const IniValues& values) {
    BrowserSettings settings;
    const IniGroup file = values.group(QStringLiteral("browser"));
    settings.privateProfiles = file.value(QStringLiteral("private_profiles"), settings.privateProfiles).toBool();
    return settings;
}

}  // namespace norr::gui
