/*
 * Maps the placement to and from the one text key view/schedule; load and save share the key's
 * name, so a saved choice is found again.
 */
#include "schedule/SchedulePlacement.h"
#include "config/IniFile.h"

namespace norr::gui {
namespace {

const QString kKey = QStringLiteral("schedule");

}  // namespace

SchedulePlacement loadSchedulePlacement(const IniValues& values) {
    // Lower-cased first, so a hand-written "Side" counts too.
    return values.group(QStringLiteral("view")).text(kKey).toLower() == QLatin1String("side") ? SchedulePlacement::Side
                                                                                           : SchedulePlacement::Tab;
}

QString saveSchedulePlacement(const QString& iniPath, SchedulePlacement placement) {
    // The empty answer here looks the same to the caller as a choice that was kept.
    if (iniPath.isEmpty()) {
        return {};
    }
    return writeIniValues(iniPath, {{QStringLiteral("view/") + kKey, placement == SchedulePlacement::Side ? QStringLiteral("side")
                                                                                : QStringLiteral("tab")}});
}

}  // namespace norr::gui
