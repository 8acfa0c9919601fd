// The push channels and the request each sends for a message:
//   webhook   POST webhook_url, Content-Type application/json, the body template with {title} {text}
//             {kind} {position} {instance} {time} replaced, each value JSON-escaped (no quotes added:
//             the template puts them where it wants strings); {time} is local "yyyy-MM-dd HH:mm:ss".
//             An Idempotency-Key header carries the message's key, the same on a retry, so a receiver
//             that took a try which timed out here can tell the retry for the same message.
//   ntfy      POST ntfy_url, the text as a UTF-8 plain body, the title in a Title header (RFC 2047
//             encoded when it is not ASCII), "Authorization: Bearer TOKEN" when a token is set.
//   telegram  POST {api}/bot{token}/sendMessage, JSON {"chat_id":ID,"text":"TITLE\nTEXT"} (the id as
//             a number when it is one, else as a string such as "@channel"). A 429 answer's
//             parameters.retry_after (seconds) is the least pause before the retry.
// ntfy and Telegram take no idempotency key: a retry after a timeout may show the message twice.
// For ntfy and Telegram a named instance's name follows the title in brackets, "Norrwisp 位置1 [farm]".
//
// A channel's name is what log lines show; its URL and token never are.
//
// Threads: any thread; values and pure functions.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <vector>

#include "notify/NotifyMessage.h"
#include "notify/NotifySettings.h"

namespace norr::gui {

struct NotifyChannel {
    enum class Kind { Webhook, Ntfy, Telegram };
    Kind kind = Kind::Webhook;
    QString url;    // webhook_url, ntfy_url, or the Telegram API's base
    QString body;   // the webhook's body template
    QString token;  // ntfy's bearer token or the Telegram bot's token; may be empty for ntfy
    QString chatId;

    // "webhook", "ntfy" or "telegram".
    QString name() const;
};

struct ChannelRequest {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;  // Content-Type among them
    QByteArray body;
};

// The channels the settings turn on, in the order webhook, ntfy, telegram.
std::vector<NotifyChannel> configuredChannels(const NotifySettings& settings);
ChannelRequest buildRequest(const NotifyChannel& channel, const NotifyMessage& message);
// The least pause, in ms, that a failed answer (HTTP `status`, its `body`) asks for before a retry; 0 when
// it asks for none.
std::int64_t askedRetryWaitMs(const NotifyChannel& channel, int status, const QByteArray& body);

}  // namespace norr::gui
