/*
 * Answers the bot and topic requests of a test from lists in memory, so chat code can be run
 * against real HTTP. The constructor registers four handlers, binds a free port and starts the
 * listening thread; the destructor stops and joins it. The test's thread adds messages to the same
 * lists that the handlers read, all under m_lock. The two waiting handlers look at their list
 * again every kStep and release the lock in between, or no message could arrive while a request is
 * held.
 */
#include "FakeChatServer.h"

#include <httplib.h>
#include <json/value.h>

#include "JsonWriter.h"

namespace norr::gui::test {
namespace {

constexpr std::chrono::seconds kStartLimit{5};
constexpr std::chrono::milliseconds kStep{10};

}  // namespace

FakeChatServer::FakeChatServer(std::string botToken, std::string topic, std::string ntfyToken)
    : m_botToken(std::move(botToken)),
      m_topic(std::move(topic)),
      m_ntfyToken(std::move(ntfyToken)),
      m_server(std::make_unique<httplib::Server>()) {
    m_server->Get(R"(/bot([^/]+)/getUpdates)", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.matches[1].str() != m_botToken) {
            MutexLock hold(m_lock);
            ++m_refused;
            res.status = 401;
            return;
        }
        const long long offset = req.has_param("offset") ? std::stoll(req.get_param_value("offset")) : -1;
        {
            MutexLock hold(m_lock);
            m_offsets.push_back(offset);
        }
        const auto until = std::chrono::steady_clock::now() + kHoldMs;
        Json::Value result(Json::arrayValue);
        while (true) {
            {
                MutexLock hold(m_lock);
                // update_id is index + 1, so offset 3 starts at index 2, the update with id 3.
                // Without an offset (-1) it starts at 0. Updates are never removed: a client that
                // does not move its offset on gets them again.
                for (size_t i = offset > 0 ? static_cast<size_t>(offset - 1) : 0; i < m_updates.size(); ++i) {
                    Json::Value update(Json::objectValue);
                    update["update_id"] = static_cast<Json::Int64>(i + 1);
                    update["message"]["message_id"] = static_cast<Json::Int64>(i + 1);
                    update["message"]["chat"]["id"] = static_cast<Json::Int64>(m_updates[i].chatOrId);
                    update["message"]["from"]["id"] = static_cast<Json::Int64>(m_updates[i].chatOrId);
                    update["message"]["text"] = m_updates[i].text;
                    result.append(update);
                }
            }
            // After kHoldMs without an update the answer is still ok, with an empty array.
            if (!result.empty() || std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(kStep);
        }
        Json::Value answer(Json::objectValue);
        answer["ok"] = true;
        answer["result"] = result;
        res.set_content(norr::writeJson(answer), "application/json");
    });
    m_server->Post(R"(/bot([^/]+)/sendMessage)", [this](const httplib::Request& req, httplib::Response& res) {
        Json::Value body;
        MutexLock hold(m_lock);
        // A body that is not JSON is refused and counted just like a wrong token.
        if (req.matches[1].str() != m_botToken || !norr::parseJson(req.body, body)) {
            ++m_refused;
            res.status = 401;
            return;
        }
        // chat_id has to be a JSON number; a string is not converted by asInt64().
        m_answers.push_back({body["chat_id"].asInt64(), body["text"].asString(), {}});
        res.set_content(R"({"ok":true})", "application/json");
    });
    m_server->Get("/" + m_topic + "/json", [this](const httplib::Request& req, httplib::Response& res) {
        std::size_t next = 0;
        {
            MutexLock hold(m_lock);
            if (req.get_header_value("Authorization") != "Bearer " + m_ntfyToken) {
                ++m_refused;
                res.status = 401;
                return;
            }
            const std::string since = req.has_param("since") ? req.get_param_value("since") : std::string();
            m_sinces.push_back(since);
            // The id's leading "m" is cut off: since=m3 gives 3, the index of message m4, the
            // first one after it. Without an id the start is the current end of the list, so only
            // new messages are sent.
            next = since.size() > 1 ? std::stoul(since.substr(1)) : m_topicMessages.size();
        }
        // The provider runs again and again after this handler has returned, so its place in the
        // list is kept on the heap and shared by the lambda's copies.
        auto from = std::make_shared<std::size_t>(next);
        const auto until = std::chrono::steady_clock::now() + kHoldMs;
        // Returning true asks for another call, false breaks the connection off, and sink.done()
        // ends the stream properly.
        res.set_chunked_content_provider("application/x-ndjson", [this, from, until](size_t, httplib::DataSink& sink) {
            std::string lines;
            {
                MutexLock hold(m_lock);
                for (; *from < m_topicMessages.size(); ++*from) {
                    Json::Value event(Json::objectValue);
                    event["id"] = "m" + std::to_string(*from + 1);
                    event["event"] = "message";
                    event["topic"] = m_topic;
                    event["message"] = m_topicMessages[*from].text;
                    if (!m_topicMessages[*from].tags.empty()) event["tags"].append(m_topicMessages[*from].tags);
                    lines += norr::writeJson(event);
                }
            }
            // Written after the lock is released, so a slow client does not hold up the test or
            // other requests.
            if (!lines.empty() && !sink.write(lines.data(), lines.size())) return false;
            if (std::chrono::steady_clock::now() > until) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(kStep);
            return true;
        });
    });
    m_server->Post("/" + m_topic, [this](const httplib::Request& req, httplib::Response& res) {
        MutexLock hold(m_lock);
        if (req.get_header_value("Authorization") != "Bearer " + m_ntfyToken) {
            ++m_refused;
            res.status = 401;
            return;
        }
        // Posts go to the same list as ntfyMessage(), so open streams also deliver what the
        // program itself posted; the tags are what sets those apart.
        m_topicMessages.push_back({static_cast<long long>(m_topicMessages.size() + 1), req.body,
                                   req.get_header_value("Tags")});
        res.set_content("{}", "application/json");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // If no port could be bound, no thread is started and running() stays false.
    if (m_port > 0) {
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        // Waits until the server is listening, so that a test can send its first request as soon
        // as the constructor returns.
        while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

FakeChatServer::~FakeChatServer() {
    // stop() lets listen_after_bind() return. The join must come before the members go, since the
    // handlers use the lists and m_lock through `this`.
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

bool FakeChatServer::running() const { return m_port > 0 && m_server->is_running(); }

std::string FakeChatServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void FakeChatServer::telegramMessage(long long chat, const std::string& text) {
    MutexLock hold(m_lock);
    m_updates.push_back({chat, text, {}});
}

void FakeChatServer::ntfyMessage(const std::string& text) {
    MutexLock hold(m_lock);
    m_topicMessages.push_back({static_cast<long long>(m_topicMessages.size() + 1), text, {}});
}

// Like the other getters, returns a copy made under the lock, so the test can go through it while
// the server keeps adding.
std::vector<ChatMessage> FakeChatServer::telegramAnswers() const {
    MutexLock hold(m_lock);
    return m_answers;
}

std::vector<ChatMessage> FakeChatServer::ntfyTopic() const {
    MutexLock hold(m_lock);
    return m_topicMessages;
}

std::vector<long long> FakeChatServer::offsetsAsked() const {
    MutexLock hold(m_lock);
    return m_offsets;
}

std::vector<std::string> FakeChatServer::sincesAsked() const {
    MutexLock hold(m_lock);
    return m_sinces;
}

int FakeChatServer::refused() const {
    MutexLock hold(m_lock);
    return m_refused;
}

}  // namespace norr::gui::test
