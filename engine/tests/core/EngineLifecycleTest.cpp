// The engine's states, a start that cannot listen, destruction with connections still open, and many
// engines one after the other.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "LinkLoad.h"
#include "SocketSystem.h"
#include "net/SocketLibrary.h"

namespace ZDEng::test {
namespace {

using ZDEng::ZDEngine;

TEST(EngineLifecycleTest, StateTable) {
    enum Op { Start, Stop, Restart };
    // One row: the calls that prepare a new engine, the call under test and the state expected
    // after it.
    struct Case {
        std::vector<Op> before;
        Op op;
        int state;
        bool startResult;  // for Start
    };
    // The rows fix two rules: stop and restart do nothing before the first start, and a paused
    // engine is resumed by restart only, as start leaves it paused and returns false.
    const Case cases[] = {
        {{}, Stop, ZDEngine::Created, false},
        {{}, Restart, ZDEngine::Created, false},
        {{}, Start, ZDEngine::Running, true},
        {{Start}, Start, ZDEngine::Running, false},
        {{Start}, Restart, ZDEngine::Running, false},
        {{Start}, Stop, ZDEngine::Paused, false},
        {{Start, Stop}, Stop, ZDEngine::Paused, false},
        {{Start, Stop}, Start, ZDEngine::Paused, false},
        {{Start, Stop}, Restart, ZDEngine::Running, false},
    };
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    // Only start has a result. Stop and restart give a plain false, which is why the result is
    // compared for Start rows alone.
    auto apply = [](ZDEngine& e, Op op) {
        if (op == Start) return e.start();
        if (op == Stop) e.stop();
        if (op == Restart) e.restart();
        return false;
    };
    for (const Case& c : cases) {
        ZDEngine engine;
        // Port 0 lets the system choose a free port, so the engines of successive rows do not
        // compete for a fixed one.
        engine.setListenPort(0);
        for (Op op : c.before) apply(engine, op);
        const bool result = apply(engine, c.op);
        EXPECT_EQ(engine.state(), c.state);
        if (c.op == Start) {
            EXPECT_EQ(result, c.startResult);
        }
    }
}

TEST(EngineLifecycleTest, StartOnATakenPortFailsAndMayBeTriedAgain) {
    const ZD::Net::SocketLibrary sockets;
    const int blocker = ZD::Net::sys::openStreamSocket(false);
    ASSERT_GE(blocker, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);
    ZD::Net::sys::SocketLength len = sizeof addr;
    ASSERT_EQ(::getsockname(blocker, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    ZDEngine engine;
    engine.setListenPort(ntohs(addr.sin_port));
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.state(), ZDEngine::Created);
    ZD::Net::sys::closeSocket(blocker);
    engine.setListenPort(0);
    EXPECT_TRUE(engine.start());
    EXPECT_EQ(engine.state(), ZDEngine::Running);
}

TEST(EngineLifecycleTest, DestructionWithConnectionsOpenIsCleanAndSilentAfterwards) {
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    // Declared before the engine, so it is destroyed after it and the listener pointer stays valid
    // for the engine's whole life.
    RecordingListener host;
    std::vector<std::unique_ptr<LinkClient>> clients;
    auto engine = std::make_unique<EngineProbe>();
    engine->setZDEngineListener(&host);
    engine->setListenPort(0);
    ASSERT_TRUE(engine->start());
    for (int id = 1; id <= 3; ++id) {
        clients.push_back(std::make_unique<LinkClient>(engine->listenPort()));
        clients.back()->sendFrame(4097, readyBody(1, id));
        // Waits for each robot before the next connects, so all three are ready when the engine is
        // destroyed.
        ASSERT_TRUE(host.waitForReady(id));
    }
    // Shows that the command works while the engine lives; the same text must be refused after the
    // reset.
    ASSERT_TRUE(ZDEngine::onCommand(R"({"robotId":1,"cmd":1,"isRun":true})"));
    clients[2]->sendFrame(4098, std::string(100, '{'));  // a frame whose body is still arriving...
    clock.advance(1000);                                  // ...and a loop pass due
    engine.reset();
    // Counted once the destructor has returned. Waiting for every client to see its connection
    // close gives a late callback time to show up, and the count must still be the same.
    const std::size_t seen = host.events().size();
    for (auto& client : clients) EXPECT_TRUE(client->waitClosed());
    EXPECT_EQ(host.events().size(), seen);
    // onCommand is static and can be called without an engine; it then returns false.
    EXPECT_FALSE(ZDEngine::onCommand(R"({"robotId":1,"cmd":1,"isRun":true})"));
}

// The engine's threads begin and end many times in one process, each round with every thread's hot path
// taken (parsed bodies kept for reuse, the reader of a host command answered from a callback, debug lines
// built): the thread-exit path, where a runtime destroys what a thread kept, must hold up every time, and
// each new engine must start afresh (the socket library started and stopped with it).
TEST(EngineLifecycleTest, ManyEnginesStartAndStopInOneProcess) {
    constexpr int kRounds = 40;
    constexpr int kPlayerUpdates = 5;
    const std::string confs = ZDEngLoad::setConfsCommand(1, ZDEngLoad::fullSettingsDocument());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RecordingListener host;
        // As the program answers: the settings from inside the ready callback, on the dispatch thread.
        host.commandHook = [&confs](int, int type, const char*) {
            if (type == ZDEng::RobotReady) ZDEngine::onCommand(confs.c_str());
        };
        auto engine = std::make_unique<ZDEngine>();
        engine->setZDEngineListener(&host);
        engine->setListenPort(0);
        ASSERT_TRUE(engine->start());
        LinkClient client(engine->listenPort());
        ASSERT_TRUE(client.connected());
        client.sendFrame(4097, readyBody(1, 1));
        ASSERT_TRUE(host.waitForReady(1));
        for (int seq = 0; seq < kPlayerUpdates; ++seq) client.sendFrame(4098, ZDEngLoad::playerInfoBody(seq));
        ASSERT_TRUE(host.waitForCount(
            [](const Event& e) { return e.kind == Kind::Command && e.type == ZDEng::PlayerUpdate; }, kPlayerUpdates));
        engine.reset();
        EXPECT_TRUE(client.waitClosed());
    }
}

TEST(EngineLifecycleTest, VersionText) { EXPECT_STREQ(ZDEngine::GetVersion(), "2.02"); }

}  // namespace
}  // namespace ZDEng::test
