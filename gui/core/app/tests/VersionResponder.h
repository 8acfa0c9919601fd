// A local stand-in for the maker's version server: accepts one connection on 127.0.0.1, records the
// request and answers with a fixed reply, or stays silent. Runs on a thread of its own, since the
// version client blocks the test's thread.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace norr::gui::test {

class VersionResponder {
public:
    // `reply`: the bytes to answer with; nullopt: read the request and never answer.
    explicit VersionResponder(std::optional<std::string> reply);
    ~VersionResponder();

    quint16 port() const { return m_port; }
    // The request as received (waits for the responder to finish reading, bounded).
    std::string request();

    // A whole reply with this body and its Content-Length.
    static std::string replyWithBody(const std::string& body);

private:
    void serve(std::promise<quint16> portReady);

    std::optional<std::string> m_reply;
    std::atomic<bool> m_stop{false};
    std::promise<std::string> m_requestPromise;
    std::future<std::string> m_request;
    quint16 m_port = 0;
    std::thread m_thread;
};

}  // namespace norr::gui::test
