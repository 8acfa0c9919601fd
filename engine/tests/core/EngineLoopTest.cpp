// The engine loop: the 100 ms timer gate, the pass over the registry and the once-per-robot rebuild.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "ZDNetWorkListener.h"
#include "task/WatingTaskQueue.h"

namespace ZDEng::test {
namespace {

TEST(EngineTimerTest, FirstCallOnlyRecordsTheTimeThenOnePassPerInterval) {
    struct Step {
        std::uint32_t advance;
        bool pass;
    };
    const Step steps[] = {{0, false}, {99, false}, {1, true}, {0, false}, {50, false}, {60, true}, {1000, true}};
    for (std::uint32_t start : {1000u, 0xFFFFFF00u}) {  // the second run crosses the clock's wrap
        norr::ManualClock clock(start);
        norr::ScopedClock useClock(clock);
        RecordingListener host;
        EngineProbe engine;
        engine.setZDEngineListener(&host);
        ZDEng::ZDNetWorkListener timer(&engine);
        int passes = 0;
        for (const Step& s : steps) {
            clock.advance(s.advance);
            timer.onTimer();
            passes += s.pass ? 1 : 0;
            EXPECT_EQ(host.countLines(Kind::Debug, 0, "onTimer finish"), passes) << start << " +" << s.advance;
        }
    }
}

TEST(EngineTimerTest, TheDispatchThreadSleepsUntilTheNextPassIsDue) {
    struct Step {
        std::uint32_t advance;
        bool timer;  // onTimer is raised after the advance
        int wait;    // what timerWaitMs says then
    };
    // Before the first timer call a short wait (that call only records the time); then the rest of the
    // interval, none once a pass is due, and a whole interval again after the pass.
    const Step steps[] = {{0, false, 1}, {0, true, 100}, {30, false, 70}, {69, false, 1}, {1, false, 0},
                          {500, false, 0}, {0, true, 100}, {99, true, 1}};
    for (std::uint32_t start : {1000u, 0xFFFFFFC0u}) {  // the second run crosses the clock's wrap
        norr::ManualClock clock(start);
        norr::ScopedClock useClock(clock);
        EngineProbe engine;
        ZDEng::ZDNetWorkListener timer(&engine);
        for (const Step& s : steps) {
            clock.advance(s.advance);
            if (s.timer) timer.onTimer();
            EXPECT_EQ(timer.timerWaitMs(), s.wait) << start << " +" << s.advance;
        }
        // A clock behind the last pass (a test's clock set back) waits one interval, not more.
        clock.setTicks(timer.m_lastTime - 50);
        EXPECT_EQ(timer.timerWaitMs(), 100);
    }
}

class EngineLoopTest : public EngineFixture {
protected:
    void pass() {
        ScopedLock hold(engine->engineLock());
        engine->loop();
    }
    template <class F>
    auto robot(int id, F f) {
        return engine->withRobot(id, [&](ZDEng::TaskRobot* r) {
            EXPECT_NE(r, nullptr);
            return f(*r);
        });
    }
    std::size_t queued(int id) {
        return robot(id, [](ZDEng::TaskRobot& r) { return r.m_pTaskQueue->size(); });
    }
};

TEST_F(EngineLoopTest, FirstPassWithAutoPlayOnRebuildsOnce) {
    auto client = connectReady(1);
    pass();  // auto-play off: nothing to rebuild
    EXPECT_FALSE(robot(1, [](ZDEng::TaskRobot& r) { return r.m_started; }));
    EXPECT_EQ(queued(1), 0u);

    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":1,"isRun":true})"));
    pass();
    EXPECT_TRUE(robot(1, [](ZDEng::TaskRobot& r) { return r.m_started && !r.m_rebuildPending; }));
    EXPECT_GT(queued(1), 0u);

    // Later passes leave the queue alone until new settings arrive.
    robot(1, [](ZDEng::TaskRobot& r) { r.m_pTaskQueue->clear(); return 0; });
    pass();
    EXPECT_EQ(queued(1), 0u);
    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":4,"confs":{}})"));
    pass();
    EXPECT_GT(queued(1), 0u);
}

TEST_F(EngineLoopTest, SettingsRebuildWhileAutoPlayIsOff) {
    auto client = connectReady(1);
    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":4,"confs":{}})"));
    pass();
    EXPECT_FALSE(robot(1, [](ZDEng::TaskRobot& r) { return r.m_rebuildPending || r.m_started; }));
    EXPECT_GT(queued(1), 0u);
}

TEST_F(EngineLoopTest, PausedEngineTicksNoRobotButStillDispatches) {
    auto a = connectReady(1);
    engine->stop();
    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":4,"confs":{}})"));
    pass();
    EXPECT_TRUE(robot(1, [](ZDEng::TaskRobot& r) { return r.m_rebuildPending; }));
    auto b = connectReady(2);  // handshakes still complete while paused
    engine->restart();
    pass();
    EXPECT_FALSE(robot(1, [](ZDEng::TaskRobot& r) { return r.m_rebuildPending; }));
}

TEST_F(EngineLoopTest, TheServersTimerDrivesTheLoop) {
    auto client = connectReady(1);
    ASSERT_TRUE(ZDEng::ZDEngine::onCommand(R"({"robotId":1,"cmd":4,"confs":{}})"));
    // The dispatch thread's first timer call only records the time, and the test cannot see when that
    // happened: move the clock until a pass reports itself (bounded).
    bool passed = false;
    for (int i = 0; i < 200 && !passed; ++i) {
        clock.advance(100);
        passed = host.waitForLine(Kind::Debug, "onTimer finish", std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(passed);
    EXPECT_FALSE(robot(1, [](ZDEng::TaskRobot& r) { return r.m_rebuildPending; }));
}

}  // namespace
}  // namespace ZDEng::test
