// The robot on its own, driven with packets and commands made in the test: the awaited-code gate, the
// ready handshake, SetRun and SetConfs, and the rebuild triggers of its tick.
#include <gtest/gtest.h>

#include "RobotFixture.h"
#include "Gbk.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"
#include "task/WatingTaskQueue.h"

namespace ZDEng::test {
namespace {

using ZDEng::TaskRobot;

class RobotTest : public RobotFixture {
protected:
    RobotTest() : RobotFixture(Start::Fresh) {}

    int readyCount() const {
        return host.count([](const Event& e) { return e.kind == Kind::Command && e.type == ZDEng::RobotReady; });
    }
};

TEST_F(RobotTest, NewRobotAwaitsTheHandshake) {
    EXPECT_EQ(robot.m_sock, 7);
    EXPECT_EQ(robot.m_robotId, 0);
    EXPECT_EQ(robot.m_awaitCode, 4097);
    EXPECT_EQ(robot.m_running, 0);
    EXPECT_FALSE(robot.m_started);
    EXPECT_FALSE(robot.m_rebuildPending);
    EXPECT_TRUE(robot.m_confs.isNull());
    ASSERT_NE(robot.m_pTaskQueue, nullptr);
    EXPECT_EQ(robot.m_pTaskQueue->robot, &robot);
    EXPECT_EQ(robot.m_pTaskQueue->size(), 0u);
}

TEST_F(RobotTest, GateDropsOtherCodesUntilTheAwaitedOneArrives) {
    struct Step {
        int awaitBefore;
        int code;
        int awaitAfter;
    };
    const Step steps[] = {
        {4097, 4098, 4097},  // before the handshake a player-information reply is dropped
        {4131, 4098, 4131},  // while a levy reply is awaited
        {4131, 4131, 0},     // the awaited reply clears the wait
        {4435, 4435, 0},     // replies with no handler still release the gate
        {4577, 4577, 0},
        {0, 4264, 0},        // nothing awaited: any code passes, even one without a handler
        {-1, 4098, 0},       // a negative code counts as nothing awaited
    };
    for (const Step& s : steps) {
        robot.m_awaitCode = s.awaitBefore;
        receive(s.code, R"({"result":0,"cmd":0,"sceneType":0,"scene":""})");
        EXPECT_EQ(robot.m_awaitCode, s.awaitAfter) << s.awaitBefore << " then " << s.code;
    }
}

TEST_F(RobotTest, HandshakeBeforeTheGateOpensIsTheOnlyWayIn) {
    receive(4098, R"({"data":{"isReady":1,"readyId":2}})");
    receive(4097, readyBody(0, 2));  // not ready: clears the gate, sets no id
    EXPECT_EQ(robot.m_awaitCode, 0);
    EXPECT_EQ(robot.m_robotId, 0);
    EXPECT_EQ(readyCount(), 0);
    receive(4097, readyBody(1, 2));  // a later handshake is dispatched all the same
    EXPECT_EQ(robot.m_robotId, 2);
    EXPECT_EQ(readyCount(), 1);
}

TEST_F(RobotTest, HandshakeBodies) {
    struct Case {
        const char* body;
        bool ready;
        int robotId;
    };
    const Case cases[] = {
        {R"({"data":{"isReady":1,"readyId":3}})", true, 3},
        {R"({"data":{"isReady":1}})", true, 1},                   // no readyId gives id 1
        {R"({"data":{"isReady":5,"readyId":"3"}})", true, 1},     // a readyId that is not an integer too
        {R"({"data":{"isReady":1,"readyId":2.5}})", true, 1},
        {R"({"data":{"isReady":0,"readyId":3}})", false, 0},
        {R"({"data":{"isReady":1,"readyId":0}})", false, 0},     // only a position (1 to 5) is taken
        {R"({"data":{"isReady":1,"readyId":6}})", false, 0},
        {R"({"data":{"isReady":1,"readyId":-3}})", false, 0},
        {R"({"data":{"isReady":"1","readyId":3}})", false, 0},
        {R"({"data":{"isReady":true,"readyId":3}})", false, 0},
        {R"({"data":{"readyId":3}})", false, 0},
        {R"({"data":null})", false, 0},
        {R"({"data":7})", false, 0},
        {R"({"isReady":1})", false, 0},
        {R"([{"data":{"isReady":1}}])", false, 0},
        {R"("text")", false, 0},
        {"not json", false, 0},
        {"{\"data\":{\"isReady\":1,\0", false, 0},
    };
    for (const Case& c : cases) {
        TaskRobot fresh(8, host);
        host.clear();
        fresh.handlePacket(makePacket(4097, c.body).get());
        EXPECT_EQ(fresh.m_robotId, c.robotId) << c.body;
        EXPECT_EQ(readyCount(), c.ready ? 1 : 0) << c.body;
        EXPECT_EQ(fresh.m_awaitCode, 0) << c.body;
    }
}

TEST_F(RobotTest, HandshakeReportsTheRecordFilledFromThePlayerObject) {
    // Our movie puts the members directly in "PlayerInfo"; a "data" member there is read too.
    receive(4097, readyBody(1, 4, R"({"nickName":"\u963f\u660e","gold":900,"weary":"12","data":{"hp":30}})"));
    const auto events = host.events();
    ASSERT_EQ(readyCount(), 1);
    const Event& ready = events.back();
    EXPECT_EQ(ready.robotId, 4);
    EXPECT_EQ(ready.data, static_cast<const void*>(&robot.m_playerInfo));
    EXPECT_EQ(ready.player.nickName, "阿明");  // the movie's UTF-8 bytes, unchanged
    EXPECT_EQ(ready.player.gold, 900);
    EXPECT_EQ(ready.player.weary, 0);  // a text where an integer belongs is ignored
    EXPECT_EQ(ready.player.hp, 30);
}

TEST_F(RobotTest, SetRunSwitchesAutoPlayAndSaysSo) {
    robot.m_robotId = 3;
    const std::string start = norr::gbk("开始挂机");
    const std::string stop = norr::gbk("停止挂机");
    struct Case {
        const char* command;
        int running;
        const std::string* line;  // null: ignored
    };
    const Case cases[] = {
        {R"({"robotId":3,"cmd":1,"isRun":true})", 1, &start},
        {R"({"robotId":3,"cmd":1,"isRun":true})", 1, &start},  // twice: the lines again, nothing else
        {R"({"robotId":3,"cmd":1,"isRun":1})", 1, nullptr},
        {R"({"robotId":3,"cmd":1})", 1, nullptr},
        {R"({"robotId":3,"cmd":"1","isRun":false})", 1, nullptr},
        {R"({"robotId":3,"cmd":2,"isRun":false})", 1, nullptr},
        {R"({"robotId":3,"cmd":1,"isRun":false})", 0, &stop},
    };
    for (const Case& c : cases) {
        host.clear();
        robot.handleCommand(json(c.command));
        EXPECT_EQ(robot.m_running, c.running) << c.command;
        const auto events = host.events();
        if (!c.line) {
            EXPECT_TRUE(events.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(events.size(), 2u) << c.command;
        EXPECT_EQ(events[0].kind, Kind::Debug);
        EXPECT_EQ(events[1].kind, Kind::Log);
        for (const Event& e : events) {
            EXPECT_EQ(e.robotId, 3);
            EXPECT_EQ(e.text, *c.line);
        }
    }
}

TEST_F(RobotTest, SetConfsStoresTheDocumentAndAsksForARebuild) {
    struct Case {
        const char* command;
        bool taken;
    };
    const Case cases[] = {
        {R"({"robotId":1,"cmd":4,"confs":{"a":{"b":1}}})", true},
        {R"({"robotId":1,"cmd":4,"confs":{}})", true},
        {R"({"robotId":1,"cmd":4,"confs":null})", false},
        {R"({"robotId":1,"cmd":4})", false},
        {R"({"robotId":1,"cmd":"4","confs":{"a":1}})", false},
        {R"({"robotId":1,"cmd":1,"confs":{"a":1}})", false},
    };
    for (const Case& c : cases) {
        TaskRobot fresh(9, host);
        const Json::Value command = json(c.command);
        fresh.handleCommand(command);
        EXPECT_EQ(fresh.m_rebuildPending, c.taken) << c.command;
        EXPECT_EQ(fresh.m_confs, c.taken ? command["confs"] : Json::Value()) << c.command;
    }
}

TEST_F(RobotTest, TickRebuildsOnceWhenAskedEvenWithAutoPlayOff) {
    robot.m_robotId = 1;
    robot.m_awaitCode = 0;  // handshake done
    robot.handleCommand(json(R"({"robotId":1,"cmd":4,"confs":{}})"));
    robot.tick();
    EXPECT_FALSE(robot.m_rebuildPending);
    const std::size_t built = robot.m_pTaskQueue->size();
    EXPECT_GT(built, 0u);  // the player-information task is part of every build
    // Auto-play off: the queue is built but runs nothing.
    clock.advance(60000);
    robot.tick();
    EXPECT_EQ(host.count([](const Event& e) { return e.type == ZDEng::MovieRequest; }), 0);
    // Auto-play on: the same queue runs.
    robot.handleCommand(json(R"({"robotId":1,"cmd":1,"isRun":true})"));
    clock.advance(60000);
    robot.tick();
    EXPECT_GT(host.count([](const Event& e) { return e.type == ZDEng::MovieRequest; }), 0);
}

}  // namespace
}  // namespace ZDEng::test
