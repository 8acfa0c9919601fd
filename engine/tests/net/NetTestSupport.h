// Test helpers for the local link: a bridge listener that records every event, and a trace recorder.
// The movie's side of the link is the engine test support's LinkClient. Waits are bounded and only for
// real I/O.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Trace.h"
#include "net/NetWorkListener.h"

namespace ZD::Net::test {

inline constexpr auto kIoWait = std::chrono::seconds(5);

// A frame header with any code and length (the length need not match what follows).
std::string header(std::int32_t code, std::int32_t length);

struct Event {
    enum Kind { Connect, Recv, Send, Disconnect } kind;
    int sock;
    int code = -1;
    std::string body;
};

// Records events from the bridge's threads; every accessor is safe from the test thread.
class RecordingListener : public NetWorkListener {
public:
    void onConnect(int sock) override { add({Event::Connect, sock, -1, {}}); }
    void onRecv(int sock, ZDPacket* packet) override;
    void onSend(int sock, ZDPacket* packet) override;
    void onDisconnect(int sock) override { add({Event::Disconnect, sock, -1, {}}); }
    void onTimer() override;

    // Waits (bounded) until `done` holds over the events recorded so far.
    bool waitUntil(const std::function<bool(const std::vector<Event>&)>& done);
    // Waits for the n-th (1-based) event of that kind, and returns the socket it carried (-1 on time-out).
    int waitForNth(Event::Kind kind, int n);
    // Waits for a received packet with that code on that socket.
    bool waitForRecv(int sock, int code);
    std::vector<Event> events();
    // Events of that kind, on that socket (any socket for kAnySocket).
    static constexpr int kAnySocket = -2;
    int count(Event::Kind kind, int sock = kAnySocket);
    // Waits until at least n events of that kind (on that socket) were recorded.
    bool waitForCount(Event::Kind kind, int n, int sock = kAnySocket);
    std::vector<Event> received(int sock);
    int timerCount();
    bool waitForTimers(int n);

private:
    void add(Event event);
    static int countIn(const std::vector<Event>& events, Event::Kind kind, int sock);
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;  // guarded by m_mutex
    int m_timers = 0;             // guarded by m_mutex
};

// Collects trace lines.
class TraceRecorder : public ZDEng::TraceSink {
public:
    void write(std::string_view line) override;
    int count(std::string_view line);

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace ZD::Net::test
