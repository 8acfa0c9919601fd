/*
 * Runs two read loops on one thread, a long poll and a line stream, and joins them in one path
 * that limits, executes and answers commands. Each loop has one request open at a time and starts
 * the next through its single-shot timer, after a short pause on success or a growing one on
 * failure. A new message first moves the feed's place on and saves it, then goes through handle()
 * to m_execute, and the answer waits in that feed's outbox for sendNext(). stop() frees the timers
 * and the network manager, so late callbacks check m_stopped.
 */
#include "notify/ChatPoller.h"

#include <QFile>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>
#include <algorithm>
#include <json/value.h>

#include "JsonWriter.h"
#include "history/HistoryTime.h"
#include "notify/NotifyWorker.h"
#include "platform/DurableFile.h"

namespace norr::gui {
namespace {

const QString kAnswerTitle = QStringLiteral("Norrwisp");
const QByteArray kTelegramKey = QByteArrayLiteral("telegram_offset=");
const QByteArray kNtfyKey = QByteArrayLiteral("ntfy_since=");
// The state file and a stream line are small; more is no answer of a chat server.
constexpr qint64 kStateFileLimit = 4096;
constexpr qsizetype kStreamLineLimit = 1 << 20;

// The timeout limits the time without bytes moving, not the whole transfer, so a stream can stay
// open as long as something arrives. Redirects are not followed: a 3xx answer counts as a failure
// with each caller here.
QNetworkRequest request(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// An id that is neither a number nor a string gives empty text. That matches no configured chat,
// since feedsFrom() turns Telegram on only with a chat id.
QString idText(const Json::Value& id) {
    if (id.isIntegral()) return QString::number(id.asInt64());
    return id.isString() ? QString::fromStdString(id.asString()) : QString();
}

}  // namespace

ChatPoller::ChatPoller(ChatFeeds feeds, Execute execute, const ChatPollTiming& timing)
    : m_feeds(std::move(feeds)),
      m_execute(std::move(execute)),
      m_timing(timing),
      m_rate(timing.ratePerWindow, timing.rateWindowMs) {}

ChatPoller::~ChatPoller() = default;

// The manager and the timers belong to the thread that creates them, so they are made here and not
// in the constructor, which runs on the GUI thread. The saved places must be loaded before the
// first requests, which put them into their URLs.
void ChatPoller::start() {
    m_network = std::make_unique<QNetworkAccessManager>();
    m_telegramTimer = std::make_unique<QTimer>();
    m_telegramTimer->setSingleShot(true);
    connect(m_telegramTimer.get(), &QTimer::timeout, this, &ChatPoller::pollTelegram);
    m_streamTimer = std::make_unique<QTimer>();
    m_streamTimer->setSingleShot(true);
    connect(m_streamTimer.get(), &QTimer::timeout, this, &ChatPoller::openStream);
    loadState();
    if (m_feeds.telegram) pollTelegram();
    if (m_feeds.ntfy) openStream();
}

void ChatPoller::stop() {
    m_stopped = true;
    for (QNetworkReply* reply : {m_telegramReply.data(), m_stream.data()}) {
        if (reply) {
            // abort() emits finished() at once; without the disconnect, the handlers would run in
            // the middle of this teardown and schedule a second deletion of the reply.
            reply->disconnect(this);
            reply->abort();
            delete reply;
        }
    }
    m_telegramTimer.reset();
    m_streamTimer.reset();
    m_network.reset();
    QThread::currentThread()->quit();
}

// The default timing gives 5000, 10000, 20000 and 40000 ms; a fifth failure in a row doubles to
// 80000 and is cut to 60000. The loop ends once the limit is reached, so a long outage cannot
// overflow the pause. The caller sets its counter back to 0 on success.
int ChatPoller::errorPause(int& failures) const {
    std::int64_t pause = m_timing.firstErrorPauseMs;
    for (int i = 0; i < failures && pause < m_timing.maxErrorPauseMs; ++i) pause *= 2;
    ++failures;
    return static_cast<int>(std::min<std::int64_t>(pause, m_timing.maxErrorPauseMs));
}

void ChatPoller::pollTelegram() {
    const NotifyChannel& feed = *m_feeds.telegram;
    QUrl url(feed.url + QStringLiteral("/bot") + feed.token + QStringLiteral("/getUpdates"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("timeout"), QString::number(m_timing.longPollS));
    if (m_telegramOffset > 0) query.addQueryItem(QStringLiteral("offset"), QString::number(m_telegramOffset));
    query.addQueryItem(QStringLiteral("allowed_updates"), QStringLiteral("[\"message\"]"));
    url.setQuery(query);
    // The client waits 15 s longer than the server may hold the poll (40 s against 25 s by
    // default), so a quiet chat ends in an empty answer and not in a timeout.
    QNetworkReply* reply = m_network->get(request(url, (m_timing.longPollS + 15) * 1000));
    m_telegramReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { telegramAnswered(reply); });
}

void ChatPoller::telegramAnswered(QNetworkReply* reply) {
    reply->deleteLater();
    if (m_stopped || reply != m_telegramReply) return;
    m_telegramReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Json::Value answer;
    if (status != 200 || !norr::parseJson(reply->readAll().toStdString(), answer) || !answer.isObject() ||
        !answer["ok"].asBool() || !answer["result"].isArray()) {
        // Only the first failure in a row is logged; errorPause() below raises the counter, so
        // this check has to come before it.
        if (m_telegramFailures == 0) {
            emit logLine(QStringLiteral("聊天命令: telegram 读取失败 (%1)").arg(failureReason(status, reply->error())));
        }
        m_telegramTimer->start(errorPause(m_telegramFailures));
        return;
    }
    m_telegramFailures = 0;
    const NotifyChannel& feed = *m_feeds.telegram;
    for (const Json::Value& update : answer["result"]) {
        const qint64 id = update["update_id"].isIntegral() ? update["update_id"].asInt64() : -1;
        if (id < 0 || id < m_telegramOffset) continue;  // an old one the server sent again
        // Update 41 makes the offset 42: the next poll asks from 42 on, and a repeated 41 is
        // skipped above. Messages without text and those from other chats move the place on too,
        // so they are not fetched again.
        m_telegramOffset = id + 1;
        saveState();
        const Json::Value& message = update["message"];
        if (!message.isObject() || !message["text"].isString()) continue;
        const QString chat = idText(message["chat"]["id"]);
        if (chat != feed.chatId) {
            if (!m_ignoredSenders.contains(chat)) {
                m_ignoredSenders.insert(chat);
                emit logLine(QStringLiteral("聊天命令: 已忽略来自 telegram %1 的消息").arg(chat));
            }
            continue;
        }
        handle(feed, QString::fromStdString(message["text"].asString()));
        // After stop() the timer used below is gone.
        if (m_stopped) return;
    }
    m_telegramTimer->start(m_timing.nextPollMs);
}

void ChatPoller::openStream() {
    const NotifyChannel& feed = *m_feeds.ntfy;
    QUrl url(feed.url + QStringLiteral("/json"));
    if (!m_ntfySince.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("since"), m_ntfySince);
        url.setQuery(query);
    }
    QNetworkRequest get = request(url, m_timing.streamIdleLimitMs);
    if (!feed.token.isEmpty()) get.setRawHeader("Authorization", "Bearer " + feed.token.toUtf8());
    m_streamBuffer.clear();
    QNetworkReply* reply = m_network->get(get);
    m_stream = reply;
    connect(reply, &QNetworkReply::readyRead, this, &ChatPoller::streamData);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { streamEnded(reply); });
}

void ChatPoller::streamData() {
    QNetworkReply* reply = m_stream;
    if (!reply || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
    m_streamBuffer += reply->readAll();
    const NotifyChannel& feed = *m_feeds.ntfy;
    // Network chunks do not follow line ends: one read may bring several events or half of one.
    // Whole lines are taken out here, and the rest stays in m_streamBuffer for the next call.
    for (qsizetype end = m_streamBuffer.indexOf('\n'); end >= 0 && !m_stopped; end = m_streamBuffer.indexOf('\n')) {
        const QByteArray line = m_streamBuffer.left(end);
        m_streamBuffer.remove(0, end + 1);
        Json::Value event;
        if (!norr::parseJson(line.toStdString(), event) || !event.isObject() ||
            event["event"].asString() != "message" || !event["id"].isString()) {
            continue;  // "open", "keepalive" and what is no event
        }
        // Any message event with an id, even one skipped below, ends the run of failures, so the
        // next break is logged again and waits only the first pause.
        m_streamFailures = 0;
        const QString id = QString::fromStdString(event["id"].asString());
        static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
        if (id == m_ntfySince || !idForm.match(id).hasMatch()) continue;  // the id goes into the state file
        m_ntfySince = id;
        saveState();
        bool ours = false;
        // An event without tags loops over nothing and counts as a command. The place was saved
        // before this check, so the program's own answers move it on as well.
        for (const Json::Value& tag : event["tags"]) ours = ours || tag.asString() == kAnswerTag.toStdString();
        if (!ours && event["message"].isString()) {
            handle(feed, QString::fromStdString(event["message"].asString()));
        }
    }
    // Only an unfinished line can be left here. Beyond 1048576 bytes it is dropped, which bounds
    // the memory a stream without line ends can take.
    if (m_streamBuffer.size() > kStreamLineLimit) m_streamBuffer.clear();
}

void ChatPoller::streamEnded(QNetworkReply* reply) {
    reply->deleteLater();
    if (m_stopped || reply != m_stream) return;
    // Takes lines that came with the end of the stream. It must run before m_stream is cleared,
    // because streamData() reads from that pointer.
    streamData();
    m_stream = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        // The server ended a good stream (a restart, a proxy's limit): open it again soon.
        m_streamTimer->start(m_timing.nextPollMs);
        return;
    }
    if (m_streamFailures == 0) {
        emit logLine(QStringLiteral("聊天命令: ntfy 读取失败 (%1)").arg(failureReason(status, reply->error())));
    }
    m_streamTimer->start(errorPause(m_streamFailures));
}

void ChatPoller::handle(const NotifyChannel& feed, const QString& text) {
    switch (m_rate.admit()) {
    case CommandRateLimit::Verdict::Drop: return;
    case CommandRateLimit::Verdict::RefuseAndSay:
        emit logLine(QStringLiteral("聊天命令: 命令太多，已忽略 (%1)").arg(feed.name()));
        answer(feed, kTooManyText.arg(m_timing.ratePerWindow));
        return;
    case CommandRateLimit::Verdict::Run: break;
    }
    // simplified() turns line breaks into spaces, so a message takes one log line of at most 80
    // characters of its text; m_execute still gets the full text.
    emit logLine(QStringLiteral("聊天命令 (%1): %2").arg(feed.name(), text.simplified().left(80)));
    const std::optional<QString> result = m_execute(text);
    answer(feed, result.value_or(QStringLiteral("程序未及时响应")));
}

void ChatPoller::answer(const NotifyChannel& feed, const QString& text) {
    if (m_stopped) return;
    NotifyMessage message{QStringLiteral("answer"), 0, kAnswerTitle, text, m_feeds.instance, historyNow(), {}};
    ChannelRequest built = buildRequest(feed, message);
    if (feed.kind == NotifyChannel::Kind::Ntfy) built.headers.append({QByteArrayLiteral("Tags"), kAnswerTag});
    const int index = feed.kind == NotifyChannel::Kind::Telegram ? 0 : 1;
    m_outboxes[index].name = feed.name();
    m_outboxes[index].waiting.push_back(std::move(built));
    sendNext(index);
}

// Posts one answer at a time per outbox: busy is set until the reply finishes, and the handler
// then calls this again for the next one. A failed answer is logged and not sent again, and the
// queue goes on. The two outboxes do not wait for each other.
void ChatPoller::sendNext(int index) {
    Outbox& box = m_outboxes[static_cast<size_t>(index)];
    if (m_stopped || box.busy || box.waiting.empty()) return;
    const ChannelRequest built = std::move(box.waiting.front());
    box.waiting.pop_front();
    QNetworkRequest post = request(built.url, m_timing.answerLimitMs * 3);
    for (const auto& [name, value] : built.headers) post.setRawHeader(name, value);
    box.busy = true;
    QNetworkReply* reply = m_network->post(post, built.body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, index] {
        reply->deleteLater();
        if (m_stopped) return;
        Outbox& done = m_outboxes[static_cast<size_t>(index)];
        done.busy = false;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300) {
            emit logLine(QStringLiteral("聊天命令: 回复发送失败: %1 (%2)").arg(done.name, failureReason(status, reply->error())));
        }
        sendNext(index);
    });
}

// A missing file leaves both places at their defaults. The lines may come in any order, and a
// number that cannot be read becomes 0, which pollTelegram() treats as no offset.
void ChatPoller::loadState() {
    QFile file(m_feeds.statePath);
    if (!file.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& raw : file.read(kStateFileLimit).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith(kTelegramKey)) m_telegramOffset = line.mid(kTelegramKey.size()).toLongLong();
        if (line.startsWith(kNtfyKey)) m_ntfySince = QString::fromUtf8(line.mid(kNtfyKey.size()));
    }
}

// Both places share one file, so each save writes both, whichever feed moved. A failed write is
// only logged: the command still runs, and the places in memory stay valid for this run.
void ChatPoller::saveState() {
    const QByteArray text = kTelegramKey + QByteArray::number(m_telegramOffset) + '\n' + kNtfyKey +
                            m_ntfySince.toUtf8() + '\n';
    if (const std::string why = writeFileWhole(m_feeds.statePath.toStdString(), text.toStdString()); !why.empty()) {
        emit logLine(QStringLiteral("聊天命令: 无法保存读取位置 %1 (%2)").arg(m_feeds.statePath, QString::fromStdString(why)));
    }
}

}  // namespace norr::gui
