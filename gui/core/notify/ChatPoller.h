// Reads the chat commands off the GUI thread: on a thread of its own (ChatControl starts it), with the
// same HTTP client as the push channels (a QNetworkAccessManager of its own thread), it long-polls a
// Telegram-compatible bot API (GET {api}/bot{token}/getUpdates?offset=N&timeout=S) and reads an
// ntfy-style topic's JSON stream (GET {ntfy_command_url}/json?since=ID with its own bearer token), and
// answers each command on the channel it came from: Telegram's sendMessage to the configured chat, a
// POST to the command topic tagged "norrwisp-answer" (the stream skips messages with that tag, so an
// answer is never read as a command).
//
// Only Telegram messages from the configured chat are commands; the others are dropped and logged once
// per sender ("聊天命令: 已忽略来自 telegram CHAT 的消息"). On ntfy the topic's token is who may send.
// The place reached in each feed (Telegram's next update_id, ntfy's last message id) is written to the
// state file through the durable write before the command runs, so a restart never runs one twice (a
// crash between the two loses that one command rather than repeating it). Commands pass the rate limit
// (CommandRateLimit), then `execute` (which hands them to the GUI thread with a bounded wait) gives the
// answer; no answer within the bound is answered "程序未及时响应".
//
// Threads: every method runs on the poller's thread (queued there), except the constructor and
// destructor, which run on the GUI thread while the poller's thread is not running. `execute` is called
// on the poller's thread. No lock: nothing here is shared.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "notify/CommandRateLimit.h"
#include "notify/NotifyChannels.h"

namespace norr::gui {

struct ChatPollTiming {
    int longPollS = 25;        // Telegram's getUpdates timeout
    int nextPollMs = 200;      // the pause between two answered polls
    int firstErrorPauseMs = 5000;  // after a failed poll or a stream that broke, doubled up to the next
    int maxErrorPauseMs = 60000;
    int streamIdleLimitMs = 120000;  // a stream silent this long (no keepalive either) is opened again
    int answerLimitMs = 5000;  // how long a command may take on the GUI thread
    int ratePerWindow = CommandRateLimit::kPerWindow;  // commands run, over both feeds...
    int rateWindowMs = CommandRateLimit::kWindowMs;    // ...in any window this long
};

struct ChatFeeds {
    std::optional<NotifyChannel> telegram;  // kind Telegram: its API base, token and chat
    std::optional<NotifyChannel> ntfy;      // kind Ntfy: the command topic's URL and token
    QString instance;                       // after the answers' title, as the alerts do
    QString statePath;                      // where the feeds' places are kept
};

class ChatPoller : public QObject {
    Q_OBJECT
public:
    // The answer to a message's text; nullopt when the program did not answer in time.
    using Execute = std::function<std::optional<QString>(const QString& text)>;
    static inline const QByteArray kAnswerTag = QByteArrayLiteral("norrwisp-answer");
    static inline const QString kTooManyText = QStringLiteral("命令太多，请稍后再试（每分钟最多%1条）");

    ChatPoller(ChatFeeds feeds, Execute execute, const ChatPollTiming& timing);
    ~ChatPoller() override;

    // Makes the network access manager and starts both feeds; the first call on the poller's thread.
    void start();
    // Ends every request and the poller's thread.
    void stop();

signals:
    // A line for the program's log.
    void logLine(const QString& text);

private:
    void pollTelegram();
    void telegramAnswered(QNetworkReply* reply);
    void openStream();
    void streamData();
    void streamEnded(QNetworkReply* reply);
    // A command's text from `feed`: rate limit, the GUI thread, the answer back on `feed`.
    void handle(const NotifyChannel& feed, const QString& text);
    void answer(const NotifyChannel& feed, const QString& text);
    // Sends the feed's next waiting answer when none of its answers is on its way, so they arrive in order.
    void sendNext(int feed);
    // The pause after a failure, doubled from the first one for each failure in a row.
    int errorPause(int& failures) const;
    void loadState();
    void saveState();

    const ChatFeeds m_feeds;
    const Execute m_execute;
    const ChatPollTiming m_timing;
    CommandRateLimit m_rate;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<QTimer> m_telegramTimer;
    std::unique_ptr<QTimer> m_streamTimer;
    QPointer<QNetworkReply> m_telegramReply;
    QPointer<QNetworkReply> m_stream;
    QByteArray m_streamBuffer;
    qint64 m_telegramOffset = 0;  // the next update_id wanted; 0: none seen yet
    QString m_ntfySince;          // the last message id taken; empty: only new ones
    int m_telegramFailures = 0;
    int m_streamFailures = 0;
    QSet<QString> m_ignoredSenders;
    struct Outbox {
        std::deque<ChannelRequest> waiting;
        QString name;
        bool busy = false;
    };
    std::array<Outbox, 2> m_outboxes;  // Telegram's, ntfy's
    bool m_stopped = false;
};

}  // namespace norr::gui
