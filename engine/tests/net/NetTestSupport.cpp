#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "net/Frame.h"
#include "net/ZDPacket.h"

namespace ZD::Net::test {

std::string header(std::int32_t code, std::int32_t length) {
    // Both fields come from empty frames' first four bytes, so the length need not match what follows.
    return encodeFrame(code, "").substr(0, 4) + encodeFrame(length, "").substr(0, 4);
}

void RecordingListener::onRecv(int sock, ZDPacket* packet) {
    add({Event::Recv, sock, packet->getCode(), packet->getBody()});
}

void RecordingListener::onSend(int sock, ZDPacket* packet) {
    add({Event::Send, sock, packet->getCode(), packet->getBody()});
}

void RecordingListener::onTimer() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_timers;
    }
    m_changed.notify_all();
}

void RecordingListener::add(Event event) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_changed.notify_all();
}

bool RecordingListener::waitUntil(const std::function<bool(const std::vector<Event>&)>& done) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, kIoWait, [&] { return done(m_events); });
}

int RecordingListener::waitForNth(Event::Kind kind, int n) {
    int sock = -1;
    waitUntil([&](const std::vector<Event>& events) {
        int seen = 0;
        for (const Event& e : events) {
            if (e.kind == kind && ++seen == n) {
                sock = e.sock;
                return true;
            }
        }
        return false;
    });
    return sock;
}

bool RecordingListener::waitForRecv(int sock, int code) {
    return waitUntil([&](const std::vector<Event>& events) {
        return std::any_of(events.begin(), events.end(), [&](const Event& e) {
            return e.kind == Event::Recv && e.sock == sock && e.code == code;
        });
    });
}

std::vector<Event> RecordingListener::events() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_events;
}

int RecordingListener::countIn(const std::vector<Event>& events, Event::Kind kind, int sock) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
        return e.kind == kind && (sock == kAnySocket || e.sock == sock);
    }));
}

int RecordingListener::count(Event::Kind kind, int sock) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return countIn(m_events, kind, sock);
}

bool RecordingListener::waitForCount(Event::Kind kind, int n, int sock) {
    return waitUntil([&](const std::vector<Event>& events) { return countIn(events, kind, sock) >= n; });
}

std::vector<Event> RecordingListener::received(int sock) {
    std::vector<Event> out;
    for (const Event& e : events()) {
        if (e.kind == Event::Recv && e.sock == sock) out.push_back(e);
    }
    return out;
}

bool RecordingListener::waitForTimers(int n) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, kIoWait, [&] { return m_timers >= n; });
}

int RecordingListener::timerCount() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_timers;
}

TestPeer::TestPeer(int port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return;
    timeval timeout{static_cast<time_t>(kIoWait.count()), 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) close();
}

TestPeer::~TestPeer() { close(); }

void TestPeer::write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (put <= 0) return;
        done += static_cast<std::size_t>(put);
    }
}

void TestPeer::writeFrame(std::int32_t code, std::string_view body) { write(encodeFrame(code, body)); }

std::string TestPeer::read(std::size_t n) {
    std::string out(n, '\0');
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::recv(m_fd, out.data() + done, n - done, 0);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    return out;
}

bool TestPeer::seesClose() {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::recv(m_fd, &byte, 1, 0);
        if (got == 0) return true;
        if (got < 0) return errno == ECONNRESET;
    }
}

void TestPeer::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void TraceRecorder::write(std::string_view line) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lines.emplace_back(line);
}

int TraceRecorder::count(std::string_view line) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

}  // namespace ZD::Net::test
