#include "shell/WatchdogSettings.h"

#include <QSettings>
#include <algorithm>

#include "shell/IniSwitch.h"
#include "history/IniFile.h"

namespace norr::gui {
namespace {

// Whole seconds, at least 1; `fallback` for anything else.
int secondsValue(const QSettings& file, const QString& key, int fallback) {
    bool ok = false;
    // " 45 " gives 45, while "2.5", "30s" and an empty text fail the conversion and 0 or -5 fail
    // the range; all of those give the fallback.
    const int value = file.value(key).toString().trimmed().toInt(&ok);
    return ok && value >= 1 ? value : fallback;
}

}  // namespace

WatchdogSettings loadWatchdogSettings(const QString& path) {
    QSettings file(readableIniPath(path), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("watchdog"));
    WatchdogSettings settings;
    settings.enabled = iniSwitch(file, QStringLiteral("enabled"), settings.enabled);
    settings.linkTimeoutS = secondsValue(file, QStringLiteral("link_timeout_s"), settings.linkTimeoutS);
    settings.relinkTimeoutS = secondsValue(file, QStringLiteral("relink_timeout_s"), settings.relinkTimeoutS);
    settings.replyTimeoutS = secondsValue(file, QStringLiteral("reply_timeout_s"), settings.replyTimeoutS);
    settings.backoffFirstS = secondsValue(file, QStringLiteral("backoff_first_s"), settings.backoffFirstS);
    settings.backoffMaxS = std::max(settings.backoffFirstS,
                                    secondsValue(file, QStringLiteral("backoff_max_s"), settings.backoffMaxS));
    bool ok = false;
    const int giveUpAfter = file.value(QStringLiteral("give_up_after")).toString().trimmed().toInt(&ok);
    settings.giveUpAfter = ok && giveUpAfter >= 0 ? giveUpAfter : settings.giveUpAfter;
    return settings;
}

}  // namespace norr::gui
