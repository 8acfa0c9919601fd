// A local stand-in for the push services: a cpp-httplib server on 127.0.0.1 on a thread of its own,
// which records every request (with when it came) and answers with the statuses it is given (in order,
// then 200) and a body ("{}" unless given), after an optional delay.
//
// Threads: the server's own thread records and answers; the test's thread reads. m_lock guards the
// records and the answers.
#pragma once

#include <chrono>
#include <deque>
#include <map>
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

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::chrono::steady_clock::time_point at;  // when it came
    // The first value of header `name` (lower case), or "" when none.
    std::string header(const std::string& name) const;
};

class TestReceiver {
public:
    // Listens on `port`, or on a free one when 0. Waits, bounded, until it is up.
    explicit TestReceiver(int port = 0);
    ~TestReceiver();
    TestReceiver(const TestReceiver&) = delete;
    TestReceiver& operator=(const TestReceiver&) = delete;

    int port() const { return m_port; }
    bool running() const;
    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    // The statuses of the next answers, in order; 200 after them.
    void answerWith(std::vector<int> statuses);
    // The body of every answer from now on.
    void answerBody(std::string body);
    // How long each answer waits before it is sent.
    void delayAnswers(std::chrono::milliseconds delay);
    std::vector<ReceivedRequest> requests() const;

    // A port on 127.0.0.1 on which nothing listens just now.
    static int freePort();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable Mutex m_lock;
    std::vector<ReceivedRequest> m_requests GUARDED_BY(m_lock);
    std::deque<int> m_statuses GUARDED_BY(m_lock);
    std::chrono::milliseconds m_delay GUARDED_BY(m_lock){0};
    std::string m_body GUARDED_BY(m_lock) = "{}";
};

}  // namespace norr::gui::test
