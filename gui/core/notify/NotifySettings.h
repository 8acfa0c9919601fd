// Where alerts are pushed, from group [notify] of norrwisp.ini in the working directory:
//
//   [notify]
//   webhook_url=https://example.org/hook      ; a JSON POST to any web hook
//   webhook_body="{\"text\":\"{text}\"}"      ; its body, placeholders filled in (default: every field)
//   ntfy_url=https://ntfy.sh/my-topic         ; an ntfy-style plain POST: the text, a Title header
//   ntfy_token=...  or  ntfy_token_file=PATH  ; optional bearer token for it
//   telegram_token=...  or  telegram_token_file=PATH
//   telegram_chat_id=123456789                ; both needed for the Telegram bot's sendMessage
//   telegram_api=https://api.telegram.org     ; the bot API's base
//   kinds=login_failed,stopped_playing        ; which alerts go out (default: all)
//   webhook_kinds=... ntfy_kinds=... telegram_kinds=...  ; per channel, instead of kinds for that channel
//   digest_at=21:00                           ; a daily digest (kind "digest") at that local time; off by default
//   telegram_commands=true                    ; take commands from the Telegram chat (getUpdates); off by default
//   ntfy_command_url=https://ntfy.sh/my-cmds  ; take commands from this ntfy topic's JSON stream; off when unset
//   ntfy_command_token=...  or  ntfy_command_token_file=PATH   ; that topic's own bearer token
//   not_playing_minutes=30                    ; the "not playing" alert's limit; 0: no such alert
//   startup_failed=false                      ; a start that is refused pushes "启动失败：REASON"
//
// A channel is on when its address (and for Telegram its chat) is set; a URL that is not http(s), or a
// token file that cannot be read, leaves that channel off with a notice that names the key, never its
// value (URLs and tokens may carry secrets). A *_token_file wins over the key without _file. The file is
// only read.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "config/IniValues.h"

namespace norr::gui {

struct NotifySettings {
    // The webhook body when none is set: every field, as JSON.
    static inline const QString kDefaultWebhookBody = QStringLiteral(
        R"({"title":"{title}","text":"{text}","kind":"{kind}","position":{position},)"
        R"("instance":"{instance}","time":"{time}"})");
    static inline const QString kDefaultTelegramApi = QStringLiteral("https://api.telegram.org");
    static constexpr int kDefaultNotPlayingMinutes = 30;

    QString webhookUrl;
    QString webhookBody = kDefaultWebhookBody;
    QString ntfyUrl;
    QString ntfyToken;
    QString telegramToken;
    QString telegramChatId;
    QString telegramApi = kDefaultTelegramApi;
    QStringList kinds;  // empty: every kind
    // A channel's own list ("webhook", "ntfy", "telegram") where its *_kinds key is set; empty: every kind.
    QHash<QString, QStringList> channelKinds;
    int digestAtMinute = -1;       // minutes after midnight; -1: no digest
    bool telegramCommands = false; // commands from the Telegram chat (needs the Telegram channel)
    QString ntfyCommandUrl;
    QString ntfyCommandToken;
    int notPlayingMinutes = kDefaultNotPlayingMinutes;
    // Off by default: a program restarted every 30 s by its unit would push every time.
    bool startupFailed = false;
    // What was wrong in the group, one line each ("Norrwisp: [notify] ..."), for standard error.
    QStringList notices;

    // Whether alerts of `kind` go out; the test message always does.
    bool sendsKind(const QString& kind) const;
    // Whether channel `channel` ("webhook", "ntfy", "telegram") sends alerts of `kind`: its own list when
    // it has one, else sendsKind.
    bool channelSendsKind(const QString& channel, const QString& kind) const;
};

// Group [notify] of a reading of the file (a *_token_file is read here).
NotifySettings loadNotifySettings(const IniValues& values);

}  // namespace norr::gui
