#include "schedule/SchedulePlacement.h"
#include "config/IniFile.h"

#include <QSettings>

namespace norr::gui {
namespace {

const QString kKey = QStringLiteral("view/schedule");

}  // namespace

SchedulePlacement loadSchedulePlacement(const QString& iniPath) {
    if (iniPath.isEmpty()) {
        return SchedulePlacement::Tab;
    }
    const QSettings file(readableIniPath(iniPath), QSettings::IniFormat);
    return file.value(kKey).toString().trimmed().toLower() == QLatin1String("side") ? SchedulePlacement::Side
                                                                                     : SchedulePlacement::Tab;
}

QString saveSchedulePlacement(const QString& iniPath, SchedulePlacement placement) {
    if (iniPath.isEmpty()) {
        return {};
    }
    return writeIniValues(iniPath, {{kKey, placement == SchedulePlacement::Side ? QStringLiteral("side")
                                                                                : QStringLiteral("tab")}});
}

}  // namespace norr::gui
