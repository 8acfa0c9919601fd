// Group [notify] as a user writes it: the channels it turns on, a body template in QSettings' quoted
// form, tokens from files, the kinds; and what is wrong said by key, never by value.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "notify/NotifyChannels.h"
#include "notify/NotifySettings.h"

namespace norr::gui {
namespace {

// The file is closed when `file` goes out of scope, so its content is on disk before the path is
// used. EXPECT is used because ASSERT cannot stand in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(NotifySettingsTest, ReadsEveryChannelTheBodyTemplateTokenFilesAndKinds) {
    QTemporaryDir dir;
    // The line break at the end, as an editor leaves it, must not become part of the token.
    const QString tokenFile = writeFile(dir, QStringLiteral("bot.token"), "123:secret-bot\n");
    // On disk the template stands in quotes with each inner quote as \"; reading takes off the
    // outer quotes and the backslashes. The kinds are parted by a comma with a space and by a
    // space alone, and both must work.
    const QString ini = writeFile(dir, QStringLiteral("norrwisp.ini"),
                                  "[notify]\n"
                                  "webhook_url=https://hooks.example.org/in?key=k1\n"
                                  "webhook_body=\"{\\\"msg\\\":\\\"{title}: {text}\\\",\\\"p\\\":{position}}\"\n"
                                  "ntfy_url=http://127.0.0.1:8080/phone\n"
                                  "ntfy_token=tk-ntfy\n"
                                  "telegram_token_file=" + tokenFile.toUtf8() + "\n"
                                  "telegram_chat_id=-100123\n"
                                  "telegram_api=http://127.0.0.1:9/\n"
                                  "kinds=login_failed, stopping watchdog_paused\n"
                                  "not_playing_minutes=45\n"
                                  "startup_failed=yes\n");
    const NotifySettings settings = loadNotifySettings(readIniValues(ini));

    EXPECT_TRUE(settings.notices.isEmpty()) << settings.notices.join('\n').toStdString();
    EXPECT_EQ(settings.webhookBody, QStringLiteral(R"({"msg":"{title}: {text}","p":{position}})"));
    EXPECT_EQ(settings.ntfyToken, QStringLiteral("tk-ntfy"));
    EXPECT_EQ(settings.telegramToken, QStringLiteral("123:secret-bot"));
    // The final slash is dropped, because the path added to this address begins with one.
    EXPECT_EQ(settings.telegramApi, QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(settings.kinds, (QStringList{QStringLiteral("login_failed"), QStringLiteral("stopping"),
                                           QStringLiteral("watchdog_paused")}));
    EXPECT_TRUE(settings.sendsKind(QStringLiteral("stopping")));
    EXPECT_TRUE(settings.sendsKind(QStringLiteral("watchdog_paused")));
    EXPECT_FALSE(settings.sendsKind(QStringLiteral("watchdog_backoff")));
    EXPECT_FALSE(settings.sendsKind(QStringLiteral("dailies_done")));
    // Not in the list of kinds, yet sent: the test message is exempt from the choice.
    EXPECT_TRUE(settings.sendsKind(QStringLiteral("test")));
    EXPECT_EQ(settings.notPlayingMinutes, 45);
    EXPECT_TRUE(settings.startupFailed);

    // The order is fixed as webhook, ntfy, telegram and does not follow the order of the keys in
    // the file.
    QStringList names;
    for (const NotifyChannel& channel : configuredChannels(settings)) {
        names << channel.name();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("webhook"), QStringLiteral("ntfy"), QStringLiteral("telegram")}));
}

TEST(NotifySettingsTest, NoGroupMeansNoChannelsEveryKindAndTheDefaults) {
    QTemporaryDir dir;
    // The file exists and has a group of its own, so this covers a missing [notify] and not a
    // missing file.
    const NotifySettings settings = loadNotifySettings(readIniValues(writeFile(dir, QStringLiteral("norrwisp.ini"), "[view]\nschedule=tab\n")));
    EXPECT_TRUE(configuredChannels(settings).empty());
    EXPECT_TRUE(settings.notices.isEmpty());
    EXPECT_FALSE(settings.startupFailed);  // a refused start pushes nothing unless asked to
    // An empty list stands for every kind, not for none, as the next check shows.
    EXPECT_TRUE(settings.kinds.isEmpty());
    EXPECT_TRUE(settings.sendsKind(QStringLiteral("dailies_done")));
    EXPECT_EQ(settings.webhookBody, NotifySettings::kDefaultWebhookBody);
    EXPECT_EQ(settings.telegramApi, QStringLiteral("https://api.telegram.org"));
    EXPECT_EQ(settings.notPlayingMinutes, 30);
}

TEST(NotifySettingsTest, WhatIsWrongTurnsThatChannelOffAndIsToldByKeyNotByValue) {
    QTemporaryDir dir;
    // Each channel is broken in its own way: an address that is not http(s), a token file that
    // does not exist, and a token without a chat id.
    const QString ini = writeFile(dir, QStringLiteral("norrwisp.ini"),
                                  "[notify]\n"
                                  "webhook_url=ftp://secret-host/hook-key-777\n"
                                  "ntfy_url=https://ntfy.example.org/t\n"
                                  "ntfy_token_file=" + dir.filePath(QStringLiteral("missing")).toUtf8() + "\n"
                                  "telegram_token=999:bot-secret\n"
                                  "kinds=stopping all nonsense\n"
                                  "not_playing_minutes=soon\n");
    const NotifySettings settings = loadNotifySettings(readIniValues(ini));

    // The ntfy address is good, but the channel is off all the same: a token that was asked for
    // and cannot be read must not lead to sending without one.
    EXPECT_TRUE(configuredChannels(settings).empty());
    // The notices name keys only, so neither the host, the hook key nor the bot token shows up.
    // The exception is an unknown word in `kinds`, which is quoted so that the user can find it.
    EXPECT_EQ(settings.notices,
              (QStringList{
                  QStringLiteral("Norrwisp: [notify] webhook_url is not an http(s) address; that channel is off"),
                  QStringLiteral("Norrwisp: [notify] ntfy_token_file cannot be read or is empty; that channel is off"),
                  QStringLiteral("Norrwisp: [notify] Telegram needs both telegram_token and telegram_chat_id; it is off"),
                  QStringLiteral("Norrwisp: [notify] kinds names no alert kind: nonsense"),
                  QStringLiteral("Norrwisp: [notify] not_playing_minutes is not a whole number of minutes from 0; 30 is used"),
              }));
    // From "stopping all nonsense" the list ends up empty, which means every kind; the unknown
    // word is still reported above.
    EXPECT_TRUE(settings.kinds.isEmpty());  // "all" wins
    // "soon" is no number, so the default stays in force.
    EXPECT_EQ(settings.notPlayingMinutes, 30);
}

}  // namespace
}  // namespace norr::gui
