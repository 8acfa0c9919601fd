/*
 * Turns the settings into a list of channels, and a channel plus a message into the HTTP request
 * to post. configuredChannels runs once per notifier, while buildRequest runs again for every try
 * and gives the same request each time, as it depends on its two arguments alone. The helpers
 * above them keep message text from breaking the format it is put in: JSON strings for the
 * webhook, a single header line for ntfy. askedRetryWaitMs works the other way and reads a pause
 * out of a failed answer.
 */
#include "notify/NotifyChannels.h"

#include <QRegularExpression>
#include <algorithm>
#include <json/value.h>

#include "JsonWriter.h"
#include "history/HistoryTime.h"

namespace norr::gui {
namespace {

const QByteArray kContentType = QByteArrayLiteral("Content-Type");

// `text` as the inside of a JSON string: the system's JSON writer, without its quotes and line end.
QString jsonEscaped(const QString& text) {
    // The writer returns the quoted string and a line end, so three characters go: for ab it
    // writes "ab" and a newline, 5 characters, and substr(1, 2) leaves ab. A change in the
    // writer's line end would break this count.
    const std::string written = norr::writeJson(Json::Value(text.toStdString()));
    return QString::fromStdString(written.substr(1, written.size() - 3));
}

// One pass over the template, so a value that holds "{text}" is not filled in again.
QByteArray webhookBody(const QString& bodyTemplate, const NotifyMessage& message) {
    // Only these six names in braces match, so the template's own JSON braces and unknown names
    // are copied unchanged. As the pattern admits no other name, the last else below stands for
    // time.
    static const QRegularExpression placeholder(QStringLiteral(R"(\{(title|text|kind|position|instance|time)\})"));
    QString body;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(bodyTemplate); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        body += bodyTemplate.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        QString value;
        if (name == QLatin1String("title")) value = message.title;
        else if (name == QLatin1String("text")) value = message.text;
        else if (name == QLatin1String("kind")) value = message.kind;
        else if (name == QLatin1String("position")) value = QString::number(message.position);
        else if (name == QLatin1String("instance")) value = message.instance;
        else value = formatHistoryTime(message.atMs);
        body += jsonEscaped(value);
        // Tracks the end of the last placeholder: in a{kind}b the match spans 1 to 7, so "a" and
        // the value are appended, from becomes 7, and the tail after the loop adds "b".
        from = match.capturedEnd();
    }
    body += bodyTemplate.mid(from);
    return body.toUtf8();
}

QString titleWithInstance(const NotifyMessage& message) {
    return message.instance.isEmpty() ? message.title : QStringLiteral("%1 [%2]").arg(message.title, message.instance);
}

// A header value as bytes: ASCII as it is, anything else as one RFC 2047 encoded word.
QByteArray headerText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Control characters are encoded as well, since a line break in a title would otherwise
        // end the header early. The cast is needed because char may be signed, which would make
        // bytes from 0x80 up negative.
        if (static_cast<unsigned char>(c) >= 0x80 || c < 0x20) {
            return QByteArrayLiteral("=?UTF-8?B?") + utf8.toBase64() + QByteArrayLiteral("?=");
        }
    }
    return utf8;
}

// The whole text must parse as a 64-bit number, sign included: "-1001" is sent as a number, while
// "@channel" or a value out of range stays a string.
Json::Value chatId(const QString& id) {
    bool number = false;
    const qlonglong value = id.toLongLong(&number);
    return number ? Json::Value(static_cast<Json::Int64>(value)) : Json::Value(id.toStdString());
}

}  // namespace

// These names are also the keys of NotifySettings::channelKinds, so they must match the ones
// loadNotifySettings inserts; otherwise a channel's own kinds list is not found.
QString NotifyChannel::name() const {
    switch (kind) {
    case Kind::Webhook: return QStringLiteral("webhook");
    case Kind::Ntfy: return QStringLiteral("ntfy");
    case Kind::Telegram: return QStringLiteral("telegram");
    }
    return {};
}

// The position in this list is the channel's index in Notifier and its lane in NotifyWorker. The
// braces fill kind, url, body, token and chatId in the order the struct declares them.
std::vector<NotifyChannel> configuredChannels(const NotifySettings& settings) {
    std::vector<NotifyChannel> channels;
    if (!settings.webhookUrl.isEmpty()) {
        channels.push_back({NotifyChannel::Kind::Webhook, settings.webhookUrl, settings.webhookBody, {}, {}});
    }
    if (!settings.ntfyUrl.isEmpty()) {
        channels.push_back({NotifyChannel::Kind::Ntfy, settings.ntfyUrl, {}, settings.ntfyToken, {}});
    }
    if (!settings.telegramToken.isEmpty() && !settings.telegramChatId.isEmpty()) {
        channels.push_back(
            {NotifyChannel::Kind::Telegram, settings.telegramApi, {}, settings.telegramToken, settings.telegramChatId});
    }
    return channels;
}

ChannelRequest buildRequest(const NotifyChannel& channel, const NotifyMessage& message) {
    ChannelRequest request;
    switch (channel.kind) {
    case NotifyChannel::Kind::Webhook:
        request.url = QUrl(channel.url);
        request.headers.append({kContentType, QByteArrayLiteral("application/json")});
        if (!message.key.isEmpty()) {
            request.headers.append({QByteArrayLiteral("Idempotency-Key"), message.key.toLatin1()});
        }
        request.body = webhookBody(channel.body, message);
        break;
    case NotifyChannel::Kind::Ntfy:
        request.url = QUrl(channel.url);
        request.headers.append({kContentType, QByteArrayLiteral("text/plain; charset=utf-8")});
        request.headers.append({QByteArrayLiteral("Title"), headerText(titleWithInstance(message))});
        if (!channel.token.isEmpty()) {
            request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + channel.token.toUtf8()});
        }
        request.body = message.text.toUtf8();
        break;
    case NotifyChannel::Kind::Telegram: {
        // The base must not end in a slash, which loadNotifySettings sees to by trimming it.
        request.url = QUrl(channel.url + QStringLiteral("/bot") + channel.token + QStringLiteral("/sendMessage"));
        request.headers.append({kContentType, QByteArrayLiteral("application/json")});
        Json::Value body(Json::objectValue);
        body["chat_id"] = chatId(channel.chatId);
        body["text"] = (titleWithInstance(message) + QLatin1Char('\n') + message.text).toStdString();
        request.body = QByteArray::fromStdString(norr::writeJson(body));
        break;
    }
    }
    return request;
}

std::int64_t askedRetryWaitMs(const NotifyChannel& channel, int status, const QByteArray& body) {
    if (channel.kind != NotifyChannel::Kind::Telegram || status != 429) {
        return 0;
    }
    Json::Value answer;
    if (!norr::parseJson(body.toStdString(), answer) || !answer.isObject()) {
        return 0;
    }
    const Json::Value& after = answer["parameters"]["retry_after"];
    // A day at most: a wait beyond it is no pause but a fault of the answer.
    constexpr std::int64_t kLongestWaitS = 24 * 3600;
    // Seconds become milliseconds after the cap: 30 gives 30000, and 100000 is cut to 86400 and
    // gives 86400000. A missing, fractional, zero or negative value gives 0.
    return after.isIntegral() && after.asInt64() > 0 ? std::min(after.asInt64(), kLongestWaitS) * 1000 : 0;
}

}  // namespace norr::gui
