// Test harness for the engine: a view of the engine's protected parts (EngineProbe), an engine started on
// a free port with a recording host (EngineFixture), and the inputs tests build (handshake bodies,
// packets, JSON). The fixture belongs to the test's thread; the engine's threads call its listener.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "CWinCriticalLock.h"
#include "Clock.h"
#include "LinkClient.h"
#include "RecordingListener.h"
#include "ZDEngine.h"
#include "LinkGate.h"
#include "ZDEngineImpl.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"

namespace ZDEng::test {


// The body of a ready handshake.
std::string readyBody(int isReady, int readyId, const std::string& playerInfo = "{}");
// A JSON object text with the member "linkSecret" added last, its value the JSON text `value` (the
// movie's ready handshake when the host has told it the link secret).
std::string withLinkSecret(const std::string& body, const std::string& value);
// `secret` as a JSON string (hex digits need no escapes).
std::string jsonText(const std::string& secret);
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

    // Connects a movie stand-in and completes its handshake with `readyId` (carrying `linkSecret`
    // unless it is empty).
    std::unique_ptr<LinkClient> connectReady(int readyId, const std::string& playerInfo = "{}",
                                             const std::string& linkSecret = "") {
        auto isReady = [readyId](const Event& e) {
            return e.kind == Kind::Command && e.type == ZDEng::RobotReady && e.robotId == readyId;
        };
        const int before = host.count(isReady);
        auto client = std::make_unique<LinkClient>(port);
        EXPECT_TRUE(client->connected());
        const std::string body = readyBody(1, readyId, playerInfo);
        client->sendFrame(4097, linkSecret.empty() ? body : withLinkSecret(body, jsonText(linkSecret)));
        EXPECT_TRUE(host.waitForCount(isReady, before + 1));
        // The dispatch holds the engine lock until the host's callback has returned.
        ScopedLock hold(engine->engineLock());
        return client;
    }

    // Sends a frame and waits until the engine has dispatched it (its debug line is written inside
    // the engine lock that the dispatch holds, so taking the lock afterwards waits for the handler).
    void deliver(LinkClient& client, int code, const std::string& body) {
        // The line is a C string: a body with a zero byte shows up to that byte.
        std::string line = "recv from network : " + body.substr(0, body.find('\0'));
        maskLinkSecret(line);
        auto isLine = [&](const Event& e) { return e.kind == Kind::Debug && e.text == line; };
        const int before = host.count(isLine);
        client.sendFrame(code, body);
        ASSERT_TRUE(host.waitForCount(isLine, before + 1));
        ScopedLock hold(engine->engineLock());
    }

    // The dispatch thread's first timer call only records the time, and the test cannot see when that
    // happened: moves the clock until a pass reports itself (bounded), so that every later pass() is one.
    // Each step waits long enough for a pass on a busy machine: a pass seen only after the next step
    // would leave one more pass due, and every later pass() would wait for the one before.
    void primeTimer() {
        bool passed = false;
        for (int i = 0; i < 20 && !passed; ++i) {
            clock.advance(100);
            passed = host.waitForLine(Kind::Debug, kTimerLine, std::chrono::seconds(1));
        }
        ASSERT_TRUE(passed);
    }
    // Moves the clock on by at least the loop's interval and waits for the dispatch thread's pass.
    void pass(std::uint32_t ms) {
        const int before = host.countLines(Kind::Debug, 0, kTimerLine);
        clock.advance(ms);
        ASSERT_TRUE(host.waitForCount(
            [](const Event& e) { return e.kind == Kind::Debug && e.robotId == 0 && e.text == kTimerLine; }, before + 1));
    }

    static constexpr const char* kTimerLine = "onTimer finish";  // the debug line of every loop pass
    norr::ManualClock clock;
    norr::ScopedClock useClock{clock};
    RecordingListener host;
    std::unique_ptr<EngineProbe> engine;  // destroyed before the listener and the clock
    int port = 0;
};

}  // namespace ZDEng::test
