#include "notify/ChatControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "state/QueuedCall.h"

namespace norr::gui {
namespace {

constexpr int kThreadEndLimitMs = 3000;

}  // namespace

ChatFeeds ChatControl::feedsFrom(const NotifySettings& settings, const QString& instance, const QString& statePath) {
    ChatFeeds feeds;
    feeds.instance = instance;
    feeds.statePath = statePath;
    if (settings.telegramCommands && !settings.telegramToken.isEmpty() && !settings.telegramChatId.isEmpty()) {
        feeds.telegram = NotifyChannel{NotifyChannel::Kind::Telegram, settings.telegramApi, {}, settings.telegramToken,
                                       settings.telegramChatId};
    }
    if (!settings.ntfyCommandUrl.isEmpty()) {
        feeds.ntfy = NotifyChannel{NotifyChannel::Kind::Ntfy, settings.ntfyCommandUrl, {}, settings.ntfyCommandToken, {}};
    }
    return feeds;
}

ChatControl::ChatControl(ChatFeeds feeds, std::unique_ptr<ChatCommandRunner> runner, ChatCommandRunner::LogSink log,
                         const ChatPollTiming& timing, QObject* parent)
    : QObject(parent), m_runner(std::move(runner)) {
    if (!feeds.telegram && !feeds.ntfy) {
        return;
    }
    // Runs on the poller's thread: the runner is the queued call's context, so a call still queued
    // when the runner is gone is dropped by Qt, and the promise (shared) outlives both sides.
    ChatCommandRunner* target = m_runner.get();
    const int limitMs = timing.answerLimitMs;
    auto execute = [target, stopping = m_stopping, limitMs](const QString& text) -> std::optional<QString> {
        return callQueued(target, [target, text] { return target->run(text); }, limitMs, *stopping);
    };
    m_poller = std::make_unique<ChatPoller>(std::move(feeds), std::move(execute), timing);
    connect(m_poller.get(), &ChatPoller::logLine, this, [log](const QString& text) {
        if (log) log(0, text);
    });
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("chat"));
    m_poller->moveToThread(m_thread.get());
    m_thread->start();
    ChatPoller* poller = m_poller.get();
    QMetaObject::invokeMethod(poller, [poller] { poller->start(); }, Qt::QueuedConnection);
}

ChatControl::~ChatControl() { shutdown(); }

void ChatControl::shutdown() {
    if (!m_thread) {
        return;
    }
    *m_stopping = true;
    ChatPoller* poller = m_poller.get();
    QMetaObject::invokeMethod(poller, [poller] { poller->stop(); }, Qt::QueuedConnection);
    if (!m_thread->wait(QDeadlineTimer(kThreadEndLimitMs))) {
        // Not expected (the poller never blocks beyond its bounded wait): leave it to the process's end.
        (void)m_poller.release();
        (void)m_thread.release();
        return;
    }
    QCoreApplication::sendPostedEvents(this);
    m_poller.reset();
    m_thread.reset();
}

}  // namespace norr::gui
