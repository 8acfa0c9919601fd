// Host commands into the engine: routing by robot id, SetRun and SetConfs reaching real robots made by
// real connections, and the host answering RobotReady from inside the callback.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "Gbk.h"

namespace ZDEng::test {
namespace {

class EngineCommandTest : public EngineFixture {
protected:
    int startLines(int robotId) const { return host.countLines(Kind::Log, robotId, norr::gbk("开始挂机")); }
    // Gives 1 or 0 for a known robot and -1 when no robot has the id, so a missing robot cannot
    // pass for a stopped one.
    int running(int robotId) {
        return engine->withRobot(robotId, [](ZDEng::TaskRobot* r) { return r ? r->m_running : -1; });
    }
};

TEST_F(EngineCommandTest, TextThatIsNoCommandReachesNoRobot) {
    auto a = connectReady(1);
    // Covers text that is not JSON, JSON that is not an object, a missing id, ids of the wrong
    // type and an id nobody holds. Even 1.0 is refused, although it equals the connected robot's
    // id as a number.
    const char* texts[] = {
        "",
        "not json",
        "[1]",
        "null",
        "7",
        R"({"cmd":1,"isRun":true})",
        R"({"robotId":"1","cmd":1,"isRun":true})",
        R"({"robotId":1.0,"cmd":1,"isRun":true})",
        R"({"robotId":true,"cmd":1,"isRun":true})",
        R"({"robotId":null,"cmd":1,"isRun":true})",
        R"({"robotId":9,"cmd":1,"isRun":true})",
    };
    for (const char* text : texts) EXPECT_FALSE(ZDEng::ZDEngine::onCommand(text)) << text;
    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(nullptr));
    // Robot 1 is connected so that an id wrongly converted to 1, such as "1" or true, would show
    // here as a running robot.
    EXPECT_EQ(running(1), 0);
    EXPECT_EQ(startLines(1), 0);
}

TEST_F(EngineCommandTest, RobotIdZeroReachesEveryRobotAndReturnsFalse) {
    auto a = connectReady(1);
    auto b = connectReady(2);
    // Id 0 is a broadcast: the call returns false although the command takes effect, so false
    // alone does not mean that nothing happened.
    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(R"({"robotId":0,"cmd":1,"isRun":true})"));
    EXPECT_EQ(running(1), 1);
    EXPECT_EQ(running(2), 1);
    EXPECT_EQ(startLines(1), 1);
    EXPECT_EQ(startLines(2), 1);

    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(R"({"robotId":0,"cmd":4,"confs":{"k":{"v":1}}})"));
    for (int id : {1, 2}) {
        engine->withRobot(id, [](ZDEng::TaskRobot* r) {
            // ASSERT_NE leaves only the lambda, not the test, but that is enough to keep a null
            // robot from being read below.
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->m_confs["k"]["v"].asInt(), 1);
            // New settings only mark the rebuild as pending; the flag is still set here because
            // the test has run no loop pass.
            EXPECT_TRUE(r->m_rebuildPending);
        });
    }
}

TEST_F(EngineCommandTest, OneRobotIdReachesOnlyThatRobot) {
    auto a = connectReady(1);
    auto b = connectReady(2);
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":2,"cmd":1,"isRun":true})"));
    EXPECT_EQ(running(1), 0);
    EXPECT_EQ(running(2), 1);
    EXPECT_EQ(startLines(2), 1);
    // A command the robot ignores was still delivered.
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":77})"));
}

TEST_F(EngineCommandTest, DuplicateIdsReachTheFirstRobotInRegistryOrder) {
    // An old connection not yet noticed gone and a new one, both reporting position 3.
    auto oldConnection = connectReady(3);
    // Connected second, so it comes later in the registry. The order of these two connections
    // decides which robot the command reaches.
    auto newConnection = connectReady(3);
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":3,"cmd":1,"isRun":true})"));
    EXPECT_EQ(startLines(3), 1);
    ScopedLock hold(engine->engineLock());
    const auto robots = engine->robots();
    // Both robots carry id 3, so a lookup by id cannot tell them apart. Their place in the
    // registry can, and the size check keeps the indexes below valid.
    ASSERT_EQ(robots.size(), 2u);
    EXPECT_EQ(robots[0]->m_robotId, 3);
    EXPECT_EQ(robots[1]->m_robotId, 3);
    EXPECT_EQ(robots[0]->m_running, 1);
    EXPECT_EQ(robots[1]->m_running, 0);
}

TEST_F(EngineCommandTest, HostAnswersRobotReadyWithSettingsFromInsideTheCallback) {
    // Atomic because the hook may run on another thread than the one that reads the count.
    std::atomic<int> accepted{0};
    host.commandHook = [&](int robotId, int type, const char*) {
        // Lets only the ready report trigger the answers; other command events pass without one.
        if (type != ZDEng::RobotReady) return;
        const std::string settings = R"({"robotId":)" + std::to_string(robotId) + R"(,"cmd":4,"confs":{"s":{"k":1}}})";
        // Counts only when the engine already finds the robot by its id during the callback. Two
        // accepted commands therefore show that the robot is registered before it is reported
        // ready.
        if (ZDEng::ZDEngine::onCommand(settings.c_str())) ++accepted;
        const std::string run = R"({"robotId":)" + std::to_string(robotId) + R"(,"cmd":1,"isRun":true})";
        if (ZDEng::ZDEngine::onCommand(run.c_str())) ++accepted;
    };
    // The hook must be set before this call, since the ready report arrives while the connection
    // is being made.
    auto client = connectReady(4, R"({"nickName":"Ann"})");
    EXPECT_EQ(accepted, 2);
    engine->withRobot(4, [](ZDEng::TaskRobot* r) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_confs["s"]["k"].asInt(), 1);
        EXPECT_TRUE(r->m_rebuildPending);
        EXPECT_EQ(r->m_running, 1);
        EXPECT_EQ(r->m_playerInfo.nickName, "Ann");
    });
}

TEST_F(EngineCommandTest, StopRobotAndRestartRobotSwitchAutoPlaySilently) {
    auto a = connectReady(5);
    // Drops the events of the connection itself, so the empty list at the end speaks only for the
    // calls below. An isRun command, by contrast, writes a start line.
    host.clear();
    engine->restartRobot(5);
    EXPECT_EQ(running(5), 1);
    engine->stopRobot(5);
    EXPECT_EQ(running(5), 0);
    engine->restartRobot(6);  // no such robot: nothing happens
    EXPECT_TRUE(host.events().empty());
}

}  // namespace
}  // namespace ZDEng::test
