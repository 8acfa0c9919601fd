// The host's side of the engine in tests: a ZDEngineListener that records every command, debug line and
// log line the engine hands it, in order, and lets the test wait (bounded) for what it expects.
// Safe from every engine thread and the test's thread: m_mutex guards the events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ZDEngine.h"

namespace ZDEng::test {

enum class Kind { Command, Debug, Log };

struct Event {
    Kind kind;
    int robotId;
    int type;           // command type; 0 for lines
    std::string text;   // the line, the command's text data, or for RobotReady/PlayerUpdate the nickName
    PlayerInfo player;  // a copy of the record for RobotReady and PlayerUpdate
    const void* data;   // the address the engine passed
};

class RecordingListener : public ZDEngineListener {
public:
    void onCommand(int robotId, int type, const char* data) override;
    void onDebug(int robotId, const char* text) override;
    void onLog(int robotId, const char* text) override;

    // Called from inside onCommand, after the event is recorded (the host's own reaction).
    std::function<void(int robotId, int type, const char* data)> commandHook;

    // Waits (bounded) until some recorded event satisfies `pred`.
    bool waitFor(const std::function<bool(const Event&)>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits (bounded) until at least `n` recorded events satisfy `pred`.
    bool waitForCount(const std::function<bool(const Event&)>& pred, int n,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool waitForLine(Kind kind, const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool waitForReady(int robotId);

    // Every event so far, in order (a copy).
    std::vector<Event> events() const;
    int count(const std::function<bool(const Event&)>& pred) const;
    int countLines(Kind kind, int robotId, const std::string& text) const;
    // The texts of the commands of one type, in order.
    std::vector<std::string> commands(int type) const;
    // The texts of the lines of one kind, in order.
    std::vector<std::string> lines(Kind kind) const;
    // The "cmd" codes of the movie requests sent so far, in order (-1 for a request without one).
    std::vector<int> sentCodes() const;
    void clear();

private:
    void record(Event e);
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;  // guarded by m_mutex
};

}  // namespace ZDEng::test
