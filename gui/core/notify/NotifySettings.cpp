/*
 * Reads the [notify] group into a NotifySettings value and answers which channel sends which kind
 * of alert. A bad entry does not stop the load: it adds a notice, and the setting concerned is
 * cleared or keeps its default. A channel is turned off by emptying the fields that
 * configuredChannels looks at. The order of steps counts in loadNotifySettings, because the single
 * ok flag is reused by each secret call and the Telegram commands depend on the token that is left
 * after its checks.
 */
#include "notify/NotifySettings.h"
#include "config/IniSwitch.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace norr::gui {
namespace {

// The words kindList accepts in the file. A kind missing here can't be chosen by name, though a
// channel with an empty list still sends it.
const QStringList kAlertKinds = {
    QStringLiteral("login_failed"), QStringLiteral("stopped_playing"), QStringLiteral("dailies_done"),
    QStringLiteral("not_playing"),  QStringLiteral("watchdog_backoff"), QStringLiteral("watchdog_paused"), QStringLiteral("stopping"),
    QStringLiteral("startup_failed"), QStringLiteral("digest"),
};

QString text(const IniGroup& file, const QString& key) { return file.text(key); }

// An http(s) address under `key`, or empty (with a notice when something else was there).
QString webAddress(const IniGroup& file, const QString& key, QStringList& notices) {
    const QString value = text(file, key);
    const QUrl url(value, QUrl::StrictMode);
    if (value.isEmpty() || (url.isValid() && (url.scheme() == QLatin1String("http") ||
                                              url.scheme() == QLatin1String("https")) && !url.host().isEmpty())) {
        return value;
    }
    notices << file.notice(key, QStringLiteral("is not an http(s) address; that channel is off"));
    return {};
}

// The secret under `key`, or the first line of the file named by `key`_file; `ok` false when that file
// cannot be read or is empty.
QString secret(const IniGroup& file, const QString& key, bool& ok, QStringList& notices) {
    // Each call resets ok, so the caller must act on it before reading the next secret. An unset
    // secret leaves it true; only a named file that yields nothing makes it false.
    ok = true;
    const QString fileKey = key + QStringLiteral("_file");
    const QString path = text(file, fileKey);
    if (path.isEmpty()) {
        return text(file, key);
    }
    QFile secretFile(path);
    QString value;
    if (secretFile.open(QIODevice::ReadOnly)) {
        // At most 4096 bytes of the first line are taken, and trimming removes the line end that
        // would otherwise become part of the token.
        value = QString::fromUtf8(secretFile.readLine(4096)).trimmed();
    }
    if (value.isEmpty()) {
        ok = false;
        notices << file.notice(fileKey, QStringLiteral("cannot be read or is empty; that channel is off"));
    }
    return value;
}

// The alert kinds listed under `key`: a list with commas (QSettings splits it) or spaces; "all", like an
// empty list, chooses every kind.
QStringList kindList(const IniGroup& file, const QString& key, QStringList& notices) {
    // Joining and splitting again treats both separators alike: "stopping,digest login_failed"
    // gives three words.
    const QStringList words =
        file.value(key).toStringList().join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList kinds;
    for (const QString& kind : words) {
        if (kAlertKinds.contains(kind)) {
            kinds << kind;
        } else if (kind != QLatin1String("all")) {
            notices << file.notice(key, QStringLiteral("names no alert kind: %1").arg(kind));
        }
    }
    // "all" wins wherever it stands, so "digest all" returns the empty list that means every kind.
    return words.contains(QStringLiteral("all")) ? QStringList{} : kinds;
}

// "HH:MM" as minutes after midnight, -1 when empty or not a time.
int minuteOfDay(const QString& value) {
    // Takes one or two hour digits and exactly two minute digits: "21:00" gives 21 * 60 + 0 = 1260
    // and "7:05" gives 425, while "24:00" and "7:5" give -1.
    static const QRegularExpression time(QStringLiteral(R"(^([01]?\d|2[0-3]):([0-5]\d)$)"));
    const QRegularExpressionMatch match = time.match(value);
    return match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
}

}  // namespace

// A channel's own list replaces the common one and is not merged with it: with kinds=stopping and
// ntfy_kinds=digest, ntfy sends digest but not stopping.
bool NotifySettings::channelSendsKind(const QString& channel, const QString& kind) const {
    const auto own = channelKinds.constFind(channel);
    if (own == channelKinds.constEnd()) {
        return sendsKind(kind);
    }
    return kind == QLatin1String("test") || own->isEmpty() || own->contains(kind);
}

bool NotifySettings::sendsKind(const QString& kind) const {
    return kind == QLatin1String("test") || kinds.isEmpty() || kinds.contains(kind);
}

NotifySettings loadNotifySettings(const IniValues& values) {
    const IniGroup file = values.group(QStringLiteral("notify"));
    NotifySettings settings;
    QStringList& notices = settings.notices;

    settings.webhookUrl = webAddress(file, QStringLiteral("webhook_url"), notices);
    if (file.contains(QStringLiteral("webhook_body"))) {
        // An unquoted body with commas reads as a list: put it back together.
        settings.webhookBody = file.value(QStringLiteral("webhook_body")).toStringList().join(QLatin1Char(','));
    }

    bool ok = true;
    settings.ntfyUrl = webAddress(file, QStringLiteral("ntfy_url"), notices);
    settings.ntfyToken = secret(file, QStringLiteral("ntfy_token"), ok, notices);
    if (!ok) {
        // configuredChannels looks at the URL alone for ntfy, so clearing it is what turns the
        // channel off; without this, posts would go out with no Authorization header.
        settings.ntfyUrl.clear();
    }

    settings.telegramToken = secret(file, QStringLiteral("telegram_token"), ok, notices);
    settings.telegramChatId = text(file, QStringLiteral("telegram_chat_id"));
    if (const QString api = webAddress(file, QStringLiteral("telegram_api"), notices); !api.isEmpty()) {
        settings.telegramApi = api;
    }
    // buildRequest appends "/bot" to this base, so a slash left at the end would double it.
    while (settings.telegramApi.endsWith(QLatin1Char('/'))) {
        settings.telegramApi.chop(1);
    }
    // ok still holds the result for telegram_token here. The comparison is true when exactly one
    // of the two is set; with both empty Telegram is simply unused and gets no notice. A failed
    // token file has already added its own notice, hence the inner test.
    if (!ok || settings.telegramChatId.isEmpty() != settings.telegramToken.isEmpty()) {
        if (ok) {
            notices << file.notice(QStringLiteral("Telegram needs both telegram_token and telegram_chat_id; it is off"));
        }
        settings.telegramToken.clear();
        settings.telegramChatId.clear();
    }

    settings.kinds = kindList(file, QStringLiteral("kinds"), notices);
    for (const QString& channel : {QStringLiteral("webhook"), QStringLiteral("ntfy"), QStringLiteral("telegram")}) {
        const QString key = channel + QStringLiteral("_kinds");
        // The entry is made even when the list comes out empty, so telegram_kinds=all frees that
        // channel from a narrower kinds.
        if (file.contains(key)) {
            settings.channelKinds.insert(channel, kindList(file, key, notices));
        }
    }
    if (const QString at = text(file, QStringLiteral("digest_at")); !at.isEmpty()) {
        settings.digestAtMinute = minuteOfDay(at);
        if (settings.digestAtMinute < 0) {
            notices << file.notice(QStringLiteral("digest_at"), QStringLiteral("is not a time HH:MM; there is no digest"));
        }
    }

    settings.telegramCommands = iniSwitch(file, QStringLiteral("telegram_commands"), false);
    // Must follow the Telegram checks above, which may have cleared the token.
    if (settings.telegramCommands && settings.telegramToken.isEmpty()) {
        notices << file.notice(QStringLiteral("telegram_commands"), QStringLiteral("needs the Telegram channel; commands from it are off"));
        settings.telegramCommands = false;
    }
    settings.ntfyCommandUrl = webAddress(file, QStringLiteral("ntfy_command_url"), notices);
    settings.ntfyCommandToken = secret(file, QStringLiteral("ntfy_command_token"), ok, notices);
    if (!ok) {
        settings.ntfyCommandUrl.clear();
    }
    while (settings.ntfyCommandUrl.endsWith(QLatin1Char('/'))) {
        settings.ntfyCommandUrl.chop(1);
    }

    settings.startupFailed = iniSwitch(file, QStringLiteral("startup_failed"), settings.startupFailed);

    bool number = false;
    const QString minutesText = text(file, QStringLiteral("not_playing_minutes"));
    const int minutes = minutesText.toInt(&number);
    // Empty text fails to parse and keeps the default of 30 silently. "0" is accepted and turns
    // the alert off, while "-5" or "abc" keeps the default and adds a notice.
    if (number && minutes >= 0) {
        settings.notPlayingMinutes = minutes;
    } else if (!minutesText.isEmpty()) {
        notices << file.notice(QStringLiteral("not_playing_minutes"),
                               QStringLiteral("is not a whole number of minutes from 0; %1 is used").arg(settings.notPlayingMinutes));
    }
    return settings;
}

}  // namespace norr::gui
