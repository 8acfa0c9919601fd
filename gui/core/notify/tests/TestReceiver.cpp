/*
 * Takes a POST to any path on the loopback address, records it and answers as the test has set.
 * The constructor installs the handler, binds the port and only then starts the listening thread,
 * so the port is known before anyone asks for an address. Handler and test meet under one lock:
 * each request uses up one status, while body and delay stay until they are changed. The
 * destructor stops the server before it joins the thread.
 */
#include "TestReceiver.h"

#include <httplib.h>

#include <QHostAddress>
#include <QTcpServer>
#include <algorithm>
#include <cctype>

namespace norr::gui::test {
namespace {

constexpr std::chrono::seconds kStartLimit{5};

std::string lower(std::string text) {
    // tolower is undefined for negative values, so each character is taken as unsigned.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string ReceivedRequest::header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

TestReceiver::TestReceiver(int port) : m_server(std::make_unique<httplib::Server>()) {
    m_server->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        ReceivedRequest record{request.method, request.path, {}, request.body, std::chrono::steady_clock::now()};
        for (const auto& [name, value] : request.headers) {
            record.headers.emplace(lower(name), value);
        }
        int status = 200;
        std::chrono::milliseconds delay{0};
        std::string body;
        {
            // Recorded before the delay, so a request whose sender gives up still counts. The lock
            // is released before the sleep, or a slow answer would block requests().
            MutexLock hold(m_lock);
            m_requests.push_back(std::move(record));
            if (!m_statuses.empty()) {
                status = m_statuses.front();
                m_statuses.pop_front();
            }
            delay = m_delay;
            body = m_body;
        }
        std::this_thread::sleep_for(delay);  // a slow server, for the sender's timeout
        response.status = status;
        response.set_content(body, "application/json");
    });
    if (port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
    } else {
        // -1 marks a port that could not be bound; no thread is started then and running() stays
        // false.
        m_port = m_server->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (m_port > 0) {
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

TestReceiver::~TestReceiver() {
    // Must come before the join: listen_after_bind returns only once the server is stopped.
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool TestReceiver::running() const { return m_port > 0 && m_server->is_running(); }

std::string TestReceiver::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void TestReceiver::answerWith(std::vector<int> statuses) {
    MutexLock hold(m_lock);
    m_statuses.assign(statuses.begin(), statuses.end());
}

void TestReceiver::answerBody(std::string body) {
    MutexLock hold(m_lock);
    m_body = std::move(body);
}

void TestReceiver::delayAnswers(std::chrono::milliseconds delay) {
    MutexLock hold(m_lock);
    m_delay = delay;
}

std::vector<ReceivedRequest> TestReceiver::requests() const {
    MutexLock hold(m_lock);
    return m_requests;
}

int TestReceiver::freePort() {
    QTcpServer probe;
    // The probe closes on return, which frees the port for the caller; 0 means none was found.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

}  // namespace norr::gui::test
