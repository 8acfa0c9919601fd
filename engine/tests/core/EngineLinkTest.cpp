// Connections becoming robots and packets reaching them over loopback TCP: the debug lines, the gate
// seen from the link, connections that go, and robots dropped by the host.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "net/ZDPacket.h"

namespace ZDEng::test {
namespace {

// Loopback clients send frames to a running engine, and each outcome is read from two places: the
// events the host recorded and the robot itself, reached through withRobot. A connection has a
// robot under id 0 until a 4097 handshake with the ready flag set gives it its real id, so the
// same connection is looked up under different ids as a test goes on. Counts are running totals
// for the test, which is why an unchanged number proves a packet was dropped. Later tests remove
// robots by id, from inside a callback, or address a socket that has none.
const char kPlayerReply[] = R"({"result":0,"cmd":4098,"sceneType":0,"scene":"","data":{"gold":77}})";

class EngineLinkTest : public EngineFixture {
protected:
    // Counts updates of all robots together, since the filter looks at kind and type but not at
    // the id.
    int playerUpdates() const {
        return host.count([](const Event& e) { return e.kind == Kind::Command && e.type == ZDEng::PlayerUpdate; });
    }
    // A missing robot gives -1, so it can't be mistaken for an open gate, which reads 0.
    int awaitCode(int robotId) {
        return engine->withRobot(robotId, [](ZDEng::TaskRobot* r) { return r ? r->m_awaitCode : -1; });
    }
};

TEST_F(EngineLinkTest, ConnectionTrafficAndCloseReachTheHostAsDebugLines) {
    LinkClient client(port);
    ASSERT_TRUE(host.waitForLine(Kind::Debug, "recv a connection"));
    // The first argument is the ready flag, the second the robot id: this handshake turns robot 0
    // into robot 2.
    const std::string body = readyBody(1, 2);
    deliver(client, 4097, body);
    EXPECT_EQ(host.countLines(Kind::Debug, 0, "recv a connection"), 1);
    EXPECT_EQ(host.countLines(Kind::Debug, 0, "recv from network : " + body), 1);  // id known only after

    deliver(client, 4098, kPlayerReply);
    EXPECT_EQ(host.countLines(Kind::Debug, 2, std::string("recv from network : ") + kPlayerReply), 1);

    client.close();
    ASSERT_TRUE(host.waitForLine(Kind::Debug, "disconnect"));
    EXPECT_EQ(host.countLines(Kind::Debug, 2, "disconnect"), 1);
    EXPECT_TRUE(engine->robots().empty());
}

TEST_F(EngineLinkTest, GateBeforeAndAfterTheHandshake) {
    LinkClient client(port);
    deliver(client, 4098, kPlayerReply);  // before the handshake: dropped
    EXPECT_EQ(playerUpdates(), 0);
    EXPECT_EQ(awaitCode(0), 4097);

    // The gate goes from 4097 to 0 while the robot stays under id 0, so the next checks still look
    // it up there.
    deliver(client, 4097, readyBody(0, 2));  // not ready: opens the gate, gives no id
    EXPECT_EQ(awaitCode(0), 0);
    deliver(client, 4098, kPlayerReply);
    EXPECT_EQ(playerUpdates(), 1);

    deliver(client, 4097, readyBody(1, 2));
    ASSERT_TRUE(host.waitForReady(2));
    // Sets the gate by hand, as if a request were waiting for code 4131. While it is nonzero, a
    // 4098 reply is dropped and leaves it unchanged; the matching 4131 reply resets it to 0.
    engine->withRobot(2, [](ZDEng::TaskRobot* r) { r->m_awaitCode = 4131; });
    deliver(client, 4098, kPlayerReply);  // not the awaited levy reply: dropped
    EXPECT_EQ(playerUpdates(), 1);
    EXPECT_EQ(awaitCode(2), 4131);
    deliver(client, 4131, R"({"result":0,"cmd":4131,"sceneType":0,"scene":""})");
    EXPECT_EQ(awaitCode(2), 0);
}

TEST_F(EngineLinkTest, BadBodiesAreSurvived) {
    auto client = connectReady(1);
    // The explicit length 3 keeps the zero byte and the brace after it; a plain literal would end
    // at "{". "[]" and "null" are valid JSON but not objects, so they get past the parser and test
    // the code behind it.
    const std::string bodies[] = {"not json", "[]", "{\"result\":\"x\"}", std::string("{\0}", 3), "null"};
    for (const std::string& body : bodies) {
        deliver(*client, 4098, body);
        deliver(*client, 4562, body);
        deliver(*client, 4262, body);
    }
    EXPECT_EQ(engine->robots().size(), 1u);
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":1,"isRun":false})"));
}

TEST_F(EngineLinkTest, SendMsgWritesAFrameAndReportsIt) {
    auto client = connectReady(1);
    const std::string body = R"({"cmd":4098})";
    // sendMsg addresses a socket, not a robot id, yet the debug event below must carry id 1: the
    // engine has to map the socket back to its robot.
    const int sock = engine->withRobot(1, [](ZDEng::TaskRobot* r) { return r->m_sock; });
    ZDEng::ZDEngine::sendMsg(sock, 4098, body.data(), static_cast<int>(body.size()));
    int code = 0;
    std::string got;
    ASSERT_TRUE(client->readFrame(code, got));
    EXPECT_EQ(code, 4098);
    EXPECT_EQ(got, body);
    EXPECT_TRUE(host.waitFor([&](const Event& e) {
        return e.kind == Kind::Debug && e.robotId == 1 && e.text == "send to network : " + body;
    }));
    ZDEng::ZDEngine::sendMsg(sock, 4098, nullptr, 4);  // nothing to send
    ZDEng::ZDEngine::sendMsg(sock, 4098, body.data(), 0);
}

TEST_F(EngineLinkTest, DelRobotByIdDropsTheRobotAndItsConnectionAtOnce) {
    auto a = connectReady(1);
    auto b = connectReady(2);
    engine->delRobotById(9);  // no such robot
    EXPECT_EQ(engine->robots().size(), 2u);

    engine->delRobotById(2);
    EXPECT_EQ(engine->robots().size(), 1u);
    // The pointer leaves withRobot only to be compared with null; it must not be dereferenced out
    // here.
    EXPECT_EQ(engine->withRobot(2, [](ZDEng::TaskRobot* r) { return r; }), nullptr);
    EXPECT_TRUE(b->waitClosed());
    // The other robot goes on.
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":1,"isRun":true})"));
    EXPECT_FALSE(ZDEng::ZDEngine::onCommand(R"({"robotId":2,"cmd":1,"isRun":true})"));
}

TEST_F(EngineLinkTest, HostMayDropARobotFromInsideItsOwnCallback) {
    // The robot is removed while its own handshake is still being handled, so the engine must not
    // touch it once the callback returns.
    host.commandHook = [&](int robotId, int type, const char*) {
        if (type == ZDEng::RobotReady) engine->delRobotById(robotId);
    };
    auto client = connectReady(3, R"({"nickName":"Ann"})");
    EXPECT_TRUE(engine->robots().empty());
    EXPECT_TRUE(client->waitClosed());
}

TEST_F(EngineLinkTest, APacketForAGoneRobotIsDroppedAndMakesNoEntry) {
    ZD::Net::ZDPacketImpl packet;
    // No connection has socket 999, so the lookup by socket finds nothing. The body is a valid
    // ready handshake: an entry made by mistake would show up in robots() or as a RobotReady
    // event.
    packet.setSock(999);
    packet.setCode(4097);
    const std::string body = readyBody(1, 1);
    packet.setBody(body.data(), static_cast<int>(body.size()));
    {
        ScopedLock hold(engine->engineLock());
        engine->dispatchMsg(reinterpret_cast<char*>(&packet));
        engine->dispatchMsg(nullptr);
    }
    EXPECT_TRUE(engine->robots().empty());
    EXPECT_EQ(host.count([](const Event& e) { return e.type == ZDEng::RobotReady; }), 0);
}

TEST(EngineWithoutListenerTest, RunsNormallyAndReportsNothing) {
    // Declared before the engine and so destroyed after it, which keeps the clock valid for as
    // long as the engine's threads run.
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    EngineProbe engine;
    // Port 0 lets the system pick a free port; listenPort() gives the real one only after start().
    engine.setListenPort(0);
    ASSERT_TRUE(engine.start());
    LinkClient client(engine.listenPort());
    client.sendFrame(4097, readyBody(1, 5));
    // No listener to wait on: the robot's id shows the handshake went through.
    bool ready = false;
    // At most 1000 tries of 10 ms, about 10 seconds, before the test gives up.
    for (int i = 0; i < 1000 && !ready; ++i) {
        ready = engine.withRobot(5, [](ZDEng::TaskRobot* r) { return r != nullptr; });
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // real I/O, bounded
    }
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":5,"cmd":1,"isRun":true})"));
    clock.advance(1000);
    ZDEng::ZDEngine::command(5, ZDEng::MovieRequest, "{}\n");
    ZDEng::ZDEngine::outputLogById(5, "line");
}

}  // namespace
}  // namespace ZDEng::test
