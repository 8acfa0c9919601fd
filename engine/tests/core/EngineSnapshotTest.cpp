// The host's robot snapshot taken while the engine works: from inside a listener callback on the
// dispatch thread (the engine lock is re-entrant) and from another thread during link traffic and loop
// passes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "EngineHarness.h"
#include "JsonWriter.h"

namespace ZDEng::test {
namespace {

using EngineSnapshotTest = EngineFixture;

TEST_F(EngineSnapshotTest, TheHostMayAskFromInsideItsReadyCallback) {
    std::string seen;
    host.commandHook = [&](int robotId, int type, const char*) {
        if (type == ZDEng::RobotReady) seen = ZDEng::ZDEngine::describeRobot(robotId);
    };
    auto client = connectReady(3);  // returns once the callback is over
    const Json::Value snapshot = json(seen);
    EXPECT_EQ(snapshot["robotId"], 3);
    EXPECT_EQ(snapshot["ready"], true);
    EXPECT_EQ(snapshot["sinceReplyMs"], 0);
}

TEST_F(EngineSnapshotTest, AnyThreadMayAskWhileTheRobotWorks) {
    auto client = connectReady(1);
    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":4,"confs":{}})"));
    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":1,"isRun":true})"));
    std::atomic<bool> done{false};
    std::atomic<int> good{0};
    std::atomic<int> bad{0};
    std::thread asker([&] {
        while (!done) {
            Json::Value snapshot;
            const bool ok = norr::parseJson(ZDEng::ZDEngine::describeRobot(1), snapshot) && snapshot["robotId"] == 1;
            ++(ok ? good : bad);
        }
    });
    const std::string reply = R"({"result":0,"cmd":4098,"sceneType":0,"scene":"","data":{"gold":1}})";
    const std::string line = "recv from network : " + reply;
    for (int i = 0; i < 50; ++i) {
        client->sendFrame(4098, reply);
        clock.advance(500);  // loop passes on the dispatch thread; the queue sends now and then
    }
    EXPECT_TRUE(host.waitForCount([&](const Event& e) { return e.kind == Kind::Debug && e.text == line; }, 50));
    while (good == 0) std::this_thread::yield();
    done = true;
    asker.join();
    EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace ZDEng::test
