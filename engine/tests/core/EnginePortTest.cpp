// The engine's own address: a movie reaches it on 127.0.0.1:10000 unless a test chose another port.
#include <gtest/gtest.h>

#include "EngineHarness.h"

namespace ZDEng::test {
namespace {

TEST(EnginePortTest, ListensOnTheLinkPortByDefault) {
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    RecordingListener host;
    EngineProbe engine;
    engine.setZDEngineListener(&host);
    EXPECT_EQ(engine.listenPort(), 10000);
    ASSERT_TRUE(engine.start());
    EXPECT_EQ(engine.listenPort(), 10000);
    LinkClient client(10000);
    ASSERT_TRUE(client.connected());
    client.sendFrame(4097, readyBody(1, 1, R"({"nickName":"Ann"})"));
    ASSERT_TRUE(host.waitForReady(1));
}

}  // namespace
}  // namespace ZDEng::test
