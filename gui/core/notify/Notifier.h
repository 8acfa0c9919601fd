// Pushes the program's alerts to the user's phone: every alert of the state model goes to each configured
// channel (webhook, ntfy, Telegram) that chooses its kind (the channel's own *_kinds, else kinds:
// NotifySettings::channelSendsKind). The sending is
// done by a NotifyWorker on a thread of its own, so a slow or dead server never holds up the GUI
// thread; when a channel gives a message up, one line goes to that message's position's log,
// "通知发送失败: CHANNEL (REASON)", REASON "HTTP 500" or a network error's text (never a URL or token).
// At shutdown the queues get a bounded time to drain, so the "program is stopping" alert goes out.
//
// Threads: GUI thread only. The worker's signals reach it queued.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "notify/NotifyChannels.h"
#include "notify/NotifySettings.h"
#include "notify/SendQueue.h"

namespace norr::gui {

struct AlertEntry;
class NotifyWorker;
class ProgramModel;

class Notifier : public QObject {
    Q_OBJECT
public:
    // A line for the position's log (0: the program's own, for the test and stopping messages).
    using LogSink = std::function<void(int position, const QString& text)>;
    // How long shutdown waits, at most, for the queues to drain.
    static constexpr std::chrono::milliseconds kDrainLimit{3000};
    static inline const QString kTestTitle = QStringLiteral("Norrwisp 测试通知");
    static inline const QString kTestText = QStringLiteral("这是一条测试通知，推送已设置好");

    Notifier(const NotifySettings& settings, QString instance, LogSink log, const SendTiming& timing = {},
             QObject* parent = nullptr);
    ~Notifier() override;

    int channelCount() const { return static_cast<int>(m_channels.size()); }
    // Sends every alert the model raises from now on (while both exist).
    void watch(const ProgramModel& model);
    // Queues `alert` on every channel when its kind is chosen.
    void post(const AlertEntry& alert);
    // Queues the test message (kind "test", position 0) on every channel; returns how many channels.
    int sendTest();
    // Gives the queues at most `limit` to drain, then ends the sender; nothing is sent after it.
    void shutdown(std::chrono::milliseconds limit = kDrainLimit);

    // Counted since the start, for the tests and whoever shows them.
    quint64 deliveredCount() const { return m_delivered; }
    quint64 failedCount() const { return m_failed; }
    quint64 droppedCount() const { return m_dropped; }

signals:
    void delivered(const QString& channel, const QString& kind);
    void attemptFailed(const QString& channel, const QString& reason);
    void failed(const QString& channel, const QString& reason);

private:
    void queue(NotifyMessage message);

    const NotifySettings m_settings;
    const QString m_instance;
    const LogSink m_log;
    const std::vector<NotifyChannel> m_channels;
    std::unique_ptr<QThread> m_thread;       // the sender's; null without channels
    std::unique_ptr<NotifyWorker> m_worker;  // lives on m_thread while it runs
    bool m_stopped = false;
    quint64 m_delivered = 0;
    quint64 m_failed = 0;
    quint64 m_dropped = 0;
};

}  // namespace norr::gui
