#include "history/HistorySettings.h"
#include "config/IniFile.h"

#include <QSettings>

namespace norr::gui {

HistorySettings loadHistorySettings(const QString& iniPath) {
    QSettings file(readableIniPath(iniPath), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("history"));
    HistorySettings settings;
    const QVariant enabled = file.value(QStringLiteral("enabled"));
    if (enabled.isValid()) {
        const QString text = enabled.toString().trimmed().toLower();
        if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no")) {
            settings.enabled = false;
        }
    }
    bool ok = false;
    const int days = file.value(QStringLiteral("retention_days")).toString().trimmed().toInt(&ok);
    if (ok && days >= 0) {
        settings.retentionDays = days;
    }
    const int megabytes = file.value(QStringLiteral("max_size_mb")).toString().trimmed().toInt(&ok);
    if (ok && megabytes >= 0) {
        settings.maxSizeMb = megabytes;
    }
    return settings;
}

}  // namespace norr::gui
