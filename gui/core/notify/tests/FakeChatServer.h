// A local stand-in for a Telegram-compatible bot API and an ntfy-style topic, on cpp-httplib on
// 127.0.0.1 (a thread of its own):
//   GET  /bot{token}/getUpdates?offset=N&timeout=S   the updates from N on (all without N), held up to
//                                                    kHoldMs while there are none (a short long poll)
//   POST /bot{token}/sendMessage                     recorded as an answer (JSON chat_id, text)
//   GET  /{topic}/json?since=ID                      with "Authorization: Bearer {ntfyToken}": the
//                                                    messages after ID (none of the old ones without it),
//                                                    then new ones as they come, for kHoldMs, one JSON a line
//   POST /{topic}                                    a message on the topic (its Tags header kept)
// A wrong token gets 401 and is counted.
//
// Threads: the server's threads answer; the test's thread adds messages and reads. m_lock guards all.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace httplib {
class Server;
}

namespace norr::gui::test {

struct ChatMessage {
    long long chatOrId = 0;  // Telegram: the chat; ntfy: the message's number
    std::string text;
    std::string tags;        // ntfy: the Tags header it was posted with
};

class FakeChatServer {
public:
    static constexpr std::chrono::milliseconds kHoldMs{300};

    FakeChatServer(std::string botToken, std::string topic, std::string ntfyToken);
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    bool running() const;
    std::string url(const std::string& path = {}) const;

    // A message to the bot from `chat`.
    void telegramMessage(long long chat, const std::string& text);
    // A message on the topic, as the user's phone sends it.
    void ntfyMessage(const std::string& text);

    std::vector<ChatMessage> telegramAnswers() const;
    // Everything on the topic, the program's answers (tagged) among them.
    std::vector<ChatMessage> ntfyTopic() const;
    // The offset each getUpdates asked for (-1: none), and the since= of each stream opened ("": none).
    std::vector<long long> offsetsAsked() const;
    std::vector<std::string> sincesAsked() const;
    int refused() const;

private:
    const std::string m_botToken;
    const std::string m_topic;
    const std::string m_ntfyToken;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable Mutex m_lock;
    std::vector<ChatMessage> m_updates GUARDED_BY(m_lock);  // update_id = index + 1
    std::vector<ChatMessage> m_answers GUARDED_BY(m_lock);
    std::vector<ChatMessage> m_topicMessages GUARDED_BY(m_lock);  // id "m" + (index + 1)
    std::vector<long long> m_offsets GUARDED_BY(m_lock);
    std::vector<std::string> m_sinces GUARDED_BY(m_lock);
    int m_refused GUARDED_BY(m_lock) = 0;
};

}  // namespace norr::gui::test
