#include "shell/ViewSettings.h"

#include <QSettings>
#include <QStringList>

#include "config/AppOptions.h"
#include "config/IniFile.h"
#include "config/IniSwitch.h"

namespace norr::gui {
namespace {

const QString kOpenKey = QStringLiteral("view/open_positions");
const QString kPlayingKey = QStringLiteral("view/playing_positions");

// A list written by hand without quotes, 1,3, reaches QSettings as a list of texts: joined again.
std::vector<int> positionsAt(const QSettings& file, const QString& key) {
    return parsePositions(file.value(key).toStringList().join(QLatin1Char(','))).value_or(std::vector<int>{});
}

QString listText(const std::vector<int>& positions) {
    QStringList parts;
    for (int position : positions) parts << QString::number(position);
    return parts.join(QLatin1Char(','));
}

}  // namespace

StartPositions startPositions(const AppOptions& options, const ViewSettings& view) {
    StartPositions start;
    if (!options.positions.empty()) {
        start.open = options.positions;
    } else if (view.restore && !options.headless) {  // headless runs are scripts: they open what they name
        start.open = view.lastExit.open;
        start.playWhenReady.insert(view.lastExit.playing.begin(), view.lastExit.playing.end());
    }
    return start;
}

ViewSettings loadViewSettings(const QString& iniPath) {
    ViewSettings settings;
    if (iniPath.isEmpty()) {
        return settings;
    }
    QSettings file(readableIniPath(iniPath), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("view"));
    settings.restore = iniSwitch(file, QStringLiteral("restore"), settings.restore);
    settings.closeToTray = iniSwitch(file, QStringLiteral("close_to_tray"), settings.closeToTray);
    file.endGroup();
    settings.lastExit.open = positionsAt(file, kOpenKey);
    settings.lastExit.playing = positionsAt(file, kPlayingKey);
    return settings;
}

QString saveOpenPositions(const QString& iniPath, const OpenPositions& positions) {
    if (iniPath.isEmpty()) {
        return {};
    }
    return writeIniValues(iniPath, {{kOpenKey, listText(positions.open)}, {kPlayingKey, listText(positions.playing)}});
}

}  // namespace norr::gui
