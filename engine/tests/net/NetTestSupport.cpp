/*
 * Records what the bridge reports through its listener callbacks and lets a test thread wait for
 * it. Socket events go through add, which appends under m_mutex and then notifies m_changed; timer
 * ticks are only counted, under the same lock. Waits test their condition over everything recorded
 * so far, so an event that came before the wait still counts, and they give up after kIoWait.
 * Trace lines are kept separately, under a lock of their own.
 */
#include "NetTestSupport.h"

#include <algorithm>

#include "net/Frame.h"
#include "net/ZDPacket.h"

namespace ZD::Net::test {

// The length is passed as a code because encodeFrame takes its length field from the body, which
// could not yield a negative one such as header(5, -3).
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

// The predicate runs with m_mutex held, so it must not call count, events or another member that
// locks it.
bool RecordingListener::waitUntil(const std::function<bool(const std::vector<Event>&)>& done) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, kIoWait, [&] { return done(m_events); });
}

// Counting restarts at each wake-up. An n below 1 matches nothing and waits out the full time.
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

// Takes no lock, so it can run inside a wait's predicate; callers passing m_events must hold
// m_mutex.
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

// Waits directly because waitUntil shows its predicate only the events, not m_timers.
bool RecordingListener::waitForTimers(int n) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, kIoWait, [&] { return m_timers >= n; });
}

int RecordingListener::timerCount() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_timers;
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
