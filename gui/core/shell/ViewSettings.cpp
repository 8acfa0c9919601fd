/*
 * Carries the open and playing positions from one run to the next through the [view] group.
 * saveOpenPositions writes both lists as comma-joined numbers; loadViewSettings reads them back
 * with the switches, and startPositions weighs them against the command line's options.
 */
#include "shell/ViewSettings.h"

#include <QStringList>

#include "config/AppOptions.h"
#include "config/IniFile.h"
#include "config/IniSwitch.h"

namespace norr::gui {
namespace {

const QString kGroup = QStringLiteral("view");
const QString kOpenKey = QStringLiteral("open_positions");
const QString kPlayingKey = QStringLiteral("playing_positions");

// A list written by hand without quotes, 1,3, reaches QSettings as a list of texts: joined again.
std::vector<int> positionsAt(const IniGroup& file, const QString& key) {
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
    // Named positions replace the saved ones entirely: with 2 named after an exit that left 1 and
    // 3 open, only 2 opens and playWhenReady stays empty.
    if (!options.positions.empty()) {
        start.open = options.positions;
    } else if (view.restore && !options.headless) {  // headless runs are scripts: they open what they name
        start.open = view.lastExit.open;
        start.playWhenReady.insert(view.lastExit.playing.begin(), view.lastExit.playing.end());
    }
    return start;
}

ViewSettings loadViewSettings(const IniValues& values) {
    ViewSettings settings;
    const IniGroup file = values.group(kGroup);
    // The default handed over is the field's own initial value, so the struct in the header
    // remains the one place that sets it.
    settings.restore = iniSwitch(file, QStringLiteral("restore"), settings.restore);
    settings.closeToTray = iniSwitch(file, QStringLiteral("close_to_tray"), settings.closeToTray);
    settings.lastExit.open = positionsAt(file, kOpenKey);
    settings.lastExit.playing = positionsAt(file, kPlayingKey);
    return settings;
}

QString saveOpenPositions(const QString& iniPath, const OpenPositions& positions) {
    if (iniPath.isEmpty()) {
        return {};
    }
    const QString group = kGroup + QLatin1Char('/');
    // Both lists go out in one call, under keys that carry the group, such as view/open_positions;
    // an empty list becomes an empty text.
    return writeIniValues(iniPath, {{group + kOpenKey, listText(positions.open)},
                                    {group + kPlayingKey, listText(positions.playing)}});
}

}  // namespace norr::gui
