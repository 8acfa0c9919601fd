// Commands from the chat where the alerts arrive, when [notify] turns them on (telegram_commands=true,
// ntfy_command_url): owns the ChatPoller on a thread of its own and the ChatCommandRunner on the GUI
// thread. The poller hands each command's text over by a queued call and waits for the answer, bounded
// (as the web server's control requests do); at the end the poller's thread gets a bounded time to stop.
//
// The feeds' places are kept in "norrwisp-chat.state" in the working directory (mode 0600).
//
// Threads: GUI thread only; the poller's signals reach it queued.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

#include "notify/ChatCommandRunner.h"
#include "notify/ChatPoller.h"
#include "notify/NotifySettings.h"

namespace norr::gui {

class ChatControl : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kStateFileName = "norrwisp-chat.state";

    // The feeds `settings` turns on (none: feeds() is empty and nothing starts).
    static ChatFeeds feedsFrom(const NotifySettings& settings, const QString& instance, const QString& statePath);

    // `runner` is owned from here on; `log` takes the poller's lines.
    ChatControl(ChatFeeds feeds, std::unique_ptr<ChatCommandRunner> runner, ChatCommandRunner::LogSink log,
                const ChatPollTiming& timing = {}, QObject* parent = nullptr);
    ~ChatControl() override;

    bool running() const { return m_thread != nullptr; }
    ChatCommandRunner& runner() { return *m_runner; }
    // Stops the poller (bounded); nothing is read after it.
    void shutdown();

private:
    std::unique_ptr<ChatCommandRunner> m_runner;
    std::unique_ptr<ChatPoller> m_poller;  // lives on m_thread while it runs
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
};

}  // namespace norr::gui
