/*
 * Builds the history settings from group [history], starting at the struct's defaults and
 * replacing a field only when its key holds a usable value.
 */
#include "history/HistorySettings.h"

namespace norr::gui {

HistorySettings loadHistorySettings(const IniValues& values) {
    const IniGroup file = values.group(QStringLiteral("history"));
    HistorySettings settings;
    const QVariant enabled = file.value(QStringLiteral("enabled"));
    if (enabled.isValid()) {
        const QString text = enabled.toString().trimmed().toLower();
        // Any other text, even "off", leaves the history on.
        if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no")) {
            settings.enabled = false;
        }
    }
    bool ok = false;
    const int days = file.text(QStringLiteral("retention_days")).toInt(&ok);
    // Text that is no int or a negative number keeps the default; 0 passes.
    if (ok && days >= 0) {
        settings.retentionDays = days;
    }
    const int megabytes = file.text(QStringLiteral("max_size_mb")).toInt(&ok);
    if (ok && megabytes >= 0) {
        settings.maxSizeMb = megabytes;
    }
    return settings;
}

}  // namespace norr::gui
