// The sliding-window limit on the clock seam.
#include <gtest/gtest.h>

#include "Clock.h"
#include "browser/RateLimit.h"

namespace norr::gui {
namespace {

TEST(RateLimitTest, AtMostCountWithinAnyWindow) {
    norr::ManualClock clock(1000);
    norr::ScopedClock useClock(clock);
    RateLimit limit(3, 10000);
    const struct {
        std::uint32_t advanceMs;
        bool allowed;
    } steps[] = {
        {0, true}, {0, true}, {4000, true},  // three at 1000, 1000, 5000
        {0, false}, {5999, false},           // 10999: the first two are 9999 ms old
        {1, true},                           // 11000: both gone from the window, one taken again
        {0, true}, {0, false},               // 5000, 11000, 11000
        {3999, false}, {1, true},            // 15000: the one at 5000 leaves
    };
    int i = 0;
    for (const auto& step : steps) {
        clock.advance(step.advanceMs);
        EXPECT_EQ(limit.allow(), step.allowed) << "step " << i;
        ++i;
    }
}

TEST(RateLimitTest, SurvivesTheTickCounterWrapAndLongIdleness) {
    norr::ManualClock clock(0xFFFFF000u);
    norr::ScopedClock useClock(clock);
    RateLimit limit(1, 10000);
    EXPECT_TRUE(limit.allow());
    clock.advance(9999);  // across the wrap
    EXPECT_FALSE(limit.allow());
    clock.advance(1);
    EXPECT_TRUE(limit.allow());
    clock.advance(30u * 24 * 3600 * 1000);  // idle past the signed range
    EXPECT_TRUE(limit.allow());
}

}  // namespace
}  // namespace norr::gui
