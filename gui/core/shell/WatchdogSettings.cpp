/*
 * Reads the [watchdog] group into a WatchdogSettings. Each number starts as the struct's default
 * and is replaced only by a text that parses and lies in range. A text that fails leaves the
 * default and adds a notice; an empty one leaves it without a word.
 */
#include "shell/WatchdogSettings.h"

#include <algorithm>

#include "config/IniSwitch.h"

namespace norr::gui {
namespace {

// Whole seconds, at least 1; `fallback` for anything else, which a notice names.
int secondsValue(const IniGroup& file, const QString& key, int fallback, QStringList& notices) {
    const QString text = file.text(key);
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt also fails on "5m", "1.5" and numbers too large for an int, so these fall through to
    // the notice along with 0 and negative ones.
    if (ok && value >= 1) return value;
    if (!text.isEmpty()) {
        notices << file.notice(key, QStringLiteral("is not a whole number of seconds from 1; %1 is used").arg(fallback));
    }
    return fallback;
}

}  // namespace

WatchdogSettings loadWatchdogSettings(const IniValues& values) {
    const IniGroup file = values.group(QStringLiteral("watchdog"));
    WatchdogSettings settings;
    settings.enabled = iniSwitch(file, QStringLiteral("enabled"), settings.enabled);
    settings.linkTimeoutS = secondsValue(file, QStringLiteral("link_timeout_s"), settings.linkTimeoutS, settings.notices);
    settings.relinkTimeoutS = secondsValue(file, QStringLiteral("relink_timeout_s"), settings.relinkTimeoutS, settings.notices);
    settings.replyTimeoutS = secondsValue(file, QStringLiteral("reply_timeout_s"), settings.replyTimeoutS, settings.notices);
    settings.backoffFirstS = secondsValue(file, QStringLiteral("backoff_first_s"), settings.backoffFirstS, settings.notices);
    // Needs backoffFirstS read before it. With a first pause of 900 and no cap given, the default
    // 600 is raised to 900, and no notice tells of it.
    settings.backoffMaxS = std::max(settings.backoffFirstS,
                                    secondsValue(file, QStringLiteral("backoff_max_s"), settings.backoffMaxS, settings.notices));
    const QString giveUpText = file.text(QStringLiteral("give_up_after"));
    bool ok = false;
    const int giveUpAfter = giveUpText.toInt(&ok);
    // Zero is a valid value here, so secondsValue, which takes nothing below 1, cannot read this
    // key.
    if (ok && giveUpAfter >= 0) {
        settings.giveUpAfter = giveUpAfter;
    } else if (!giveUpText.isEmpty()) {
        settings.notices << file.notice(QStringLiteral("give_up_after"),
                                        QStringLiteral("is not a whole number from 0; %1 is used").arg(settings.giveUpAfter));
    }
    return settings;
}

}  // namespace norr::gui
