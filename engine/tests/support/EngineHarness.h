// Test harness for the engine: a host listener that records what the engine tells it, a movie stand-in
// that speaks the link's framing over loopback TCP, and a view of the engine's protected parts.
// RecordingListener is safe from every engine thread; LinkClient belongs to the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include "CWinCriticalLock.h"
#include "Clock.h"
#include "ZDEngine.h"
#include "ZDEngineImpl.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"

namespace ZDEngTest {

using ZDEng::PlayerInfo;

enum class Kind { Command, Debug, Log };

struct Event {
    Kind kind;
    int robotId;
    int type;          // command type; 0 for lines
    std::string text;  // the line, or the command's text data
    PlayerInfo player; // a copy of the record for RobotReady and PlayerUpdate
    const void* data;  // the address the engine passed
};

class RecordingListener : public ZDEng::ZDEngineListener {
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
    std::vector<Event> events() const;
    int count(const std::function<bool(const Event&)>& pred) const;
    int countLines(Kind kind, int robotId, const std::string& text) const;
    void clear();

private:
    void record(Event e);
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// A stand-in for the injected movie: one loopback TCP connection speaking the link's frames.
class LinkClient {
public:
    explicit LinkClient(int port);
    ~LinkClient();
    LinkClient(const LinkClient&) = delete;
    LinkClient& operator=(const LinkClient&) = delete;

    bool connected() const { return m_fd >= 0; }
    void sendFrame(int code, const std::string& body);
    // Reads one whole frame, waiting at most `limitMs`; false on time-out or close.
    bool readFrame(int& code, std::string& body, int limitMs = 10000);
    // True once the engine has closed the connection (waits at most `limitMs`).
    bool waitClosed(int limitMs = 10000);
    void close();

private:
    bool readExact(char* out, std::size_t n, int limitMs);
    int m_fd = -1;
};

// The body of a ready handshake.
std::string readyBody(int isReady, int readyId, const std::string& playerInfo = "{}");
// A JSON text the test writes, parsed (a parse failure fails the test).
Json::Value json(const std::string& text);
// A received packet as the server makes it.
std::unique_ptr<ZD::Net::ZDPacket> makePacket(int code, const std::string& body, int sock = 7);

// The engine with its protected operations and its insides (ZDEngineImpl) opened for tests. Robot reads
// go through withRobot, which holds the engine lock as the engine's own threads do.
class EngineProbe : public ZDEng::ZDEngine {
public:
    using ZDEngine::addRobot;
    using ZDEngine::delRobot;
    using ZDEngine::dispatchMsg;
    using ZDEngine::loop;

    ZDEng::ZDEngineImpl& impl() { return ZDEng::ZDEngineImpl::of(*this); }
    CWinCriticalLock& engineLock() { return impl().engineLock(); }
    static ZDEng::BasicRobot* findRobotById(int robotId) { return ZDEng::ZDEngineImpl::findRobotById(robotId); }
    static ZDEng::BasicRobot* findRobotBySock(int sock) { return ZDEng::ZDEngineImpl::findRobotBySock(sock); }

    // Every robot, in registry order.
    std::vector<ZDEng::TaskRobot*> robots() {
        ScopedLock hold(engineLock());
        std::vector<ZDEng::TaskRobot*> out;
        for (const auto& entry : ZDEng::ZDEngineImpl::m_hashRobotBySock)
            out.push_back(dynamic_cast<ZDEng::TaskRobot*>(entry.second.get()));
        return out;
    }

    template <class F>
    auto withRobot(int robotId, F f) {
        ScopedLock hold(engineLock());
        return f(dynamic_cast<ZDEng::TaskRobot*>(findRobotById(robotId)));
    }
    template <class F>
    auto withRobotBySock(int sock, F f) {
        ScopedLock hold(engineLock());
        return f(dynamic_cast<ZDEng::TaskRobot*>(findRobotBySock(sock)));
    }
};

}  // namespace ZDEngTest

namespace ZDEngTest {

// An engine started on a free loopback port, with a recording host listener and a clock that moves only
// when the test says so (so no loop pass happens unless the test advances it).
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<EngineProbe>();
        engine->setZDEngineListener(&host);
        engine->setListenPort(0);
        ASSERT_TRUE(engine->start());
        port = engine->listenPort();
        ASSERT_GT(port, 0);
    }

    // Connects a movie stand-in and completes its handshake with `readyId`.
    std::unique_ptr<LinkClient> connectReady(int readyId, const std::string& playerInfo = "{}") {
        auto isReady = [readyId](const Event& e) {
            return e.kind == Kind::Command && e.type == ZDEng::RobotReady && e.robotId == readyId;
        };
        const int before = host.count(isReady);
        auto client = std::make_unique<LinkClient>(port);
        EXPECT_TRUE(client->connected());
        client->sendFrame(4097, readyBody(1, readyId, playerInfo));
        EXPECT_TRUE(host.waitForCount(isReady, before + 1));
        // The dispatch holds the engine lock until the host's callback has returned.
        ScopedLock hold(engine->engineLock());
        return client;
    }

    // Sends a frame and waits until the engine has dispatched it (its debug line is written inside
    // the engine lock that the dispatch holds, so taking the lock afterwards waits for the handler).
    void deliver(LinkClient& client, int code, const std::string& body) {
        // The line is a C string: a body with a zero byte shows up to that byte.
        const std::string line = "recv from network : " + body.substr(0, body.find('\0'));
        auto isLine = [&](const Event& e) { return e.kind == Kind::Debug && e.text == line; };
        const int before = host.count(isLine);
        client.sendFrame(code, body);
        ASSERT_TRUE(host.waitForCount(isLine, before + 1));
        ScopedLock hold(engine->engineLock());
    }

    norr::ManualClock clock;
    norr::ScopedClock useClock{clock};
    RecordingListener host;
    std::unique_ptr<EngineProbe> engine;  // destroyed before the listener and the clock
    int port = 0;
};

}  // namespace ZDEngTest
