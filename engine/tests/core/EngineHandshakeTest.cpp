// The ready handshake played over the link: anyone on the machine can connect, so only a position (1 to
// 5) may be claimed, and only once per connection. A robot whose claim was refused stays unready: it
// never reports ready and never sends a request, even when the host's broadcast (robot id 0) switches
// every robot on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "EngineHarness.h"

namespace ZDEng::test {
namespace {

class EngineHandshakeTest : public EngineFixture {
protected:
    int readies(int robotId) const {
        return host.count([&](const Event& e) {
            return e.kind == Kind::Command && e.type == ZDEng::RobotReady && e.robotId == robotId;
        });
    }
    int allReadies() const {
        return host.count([](const Event& e) { return e.kind == Kind::Command && e.type == ZDEng::RobotReady; });
    }
    // The robot ids of the movie requests sent so far.
    std::vector<int> requestIds() const {
        std::vector<int> ids;
        for (const Event& e : host.events())
            if (e.kind == Kind::Command && e.type == ZDEng::MovieRequest) ids.push_back(e.robotId);
        return ids;
    }
    // The ids of every registered robot, in registry order.
    std::vector<int> robotIds() {
        ScopedLock hold(engine->engineLock());
        std::vector<int> ids;
        for (ZDEng::TaskRobot* robot : engine->robots()) ids.push_back(robot->m_robotId);
        return ids;
    }
    // Loop passes a second apart, as the server's timer would make them.
    void passes(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(1000);
            ScopedLock hold(engine->engineLock());
            engine->loop();
        }
    }
};

TEST_F(EngineHandshakeTest, AnIdOutsideThePositionsIsRefusedAndItsRobotNeverSends) {
    auto position = connectReady(2);
    const int refused[] = {0, -1, 6, 1000, INT_MAX, INT_MIN};
    std::vector<std::unique_ptr<LinkClient>> strangers;
    for (int id : refused) {
        strangers.push_back(std::make_unique<LinkClient>(port));
        deliver(*strangers.back(), 4097, readyBody(1, id));
        const std::string line = "ready handshake refused: readyId " + std::to_string(id) + " is not a position";
        EXPECT_EQ(host.countLines(Kind::Debug, 0, line), 1) << id;
        EXPECT_EQ(readies(id), 0) << id;
        const std::string command = "{\"robotId\":" + std::to_string(id) + ",\"cmd\":1,\"isRun\":true}";
        if (id != 0) {
            EXPECT_FALSE(ZDEng::ZDEngine::onCommand(command.c_str())) << id;  // no robot answers to it
        }
    }
    EXPECT_EQ(allReadies(), 1);
    const std::vector<int> ids = robotIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 6);

    // The host's broadcast gives every robot settings and auto-play; only the position's robot sends.
    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(R"({"robotId":0,"cmd":4,"confs":{}})"));
    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(R"({"robotId":0,"cmd":1,"isRun":true})"));
    passes(5);
    const std::vector<int> senders = requestIds();
    EXPECT_FALSE(senders.empty());
    EXPECT_EQ(senders, std::vector<int>(senders.size(), 2));

    // Refused is not ready: a later claim of a free position on that connection is taken.
    deliver(*strangers.front(), 4097, readyBody(1, 4));
    EXPECT_EQ(readies(4), 1);
}

TEST_F(EngineHandshakeTest, ASecondHandshakeDoesNotRelabelAReadyRobot) {
    auto client = connectReady(2);
    const std::string line = "ready handshake ignored: already ready as 2";
    int ignored = 0;
    for (int again : {3, 2, 9, 0}) {
        deliver(*client, 4097, readyBody(1, again));
        EXPECT_EQ(host.countLines(Kind::Debug, 2, line), ++ignored) << again;
    }
    EXPECT_EQ(allReadies(), 1);
    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(R"({"robotId":3,"cmd":1,"isRun":true})"));
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":2,"cmd":1,"isRun":true})"));
    EXPECT_EQ(robotIds(), std::vector<int>{2});
}

}  // namespace
}  // namespace ZDEng::test
