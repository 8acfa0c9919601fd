/*
 * Drives a manual clock, installed for the scope of each test, across the 32-bit tick wrap and the
 * end of a year.
 */
#include <gtest/gtest.h>

#include "Clock.h"

TEST(Clock, ElapsedIsASigned32BitDifferenceAcrossTheWrap) {
    norr::ManualClock manual(0xFFFFFF00u);
    norr::ScopedClock installed(manual);
    const std::uint32_t then = norr::tickCount();
    // 0xFFFFFF00 + 0x200 wraps to 0x100, yet the difference is still 0x200.
    manual.advance(0x200);
    EXPECT_LT(norr::tickCount(), then);
    EXPECT_EQ(norr::elapsedSince(then), 0x200);
}

TEST(Clock, ManualCalendarAdvancesWithTicksAcrossMidnight) {
    norr::LocalTime start;
    start.year = 2026; start.month = 12; start.day = 31; start.hour = 23; start.minute = 59; start.second = 59;
    norr::ManualClock manual(1000, start);
    norr::ScopedClock installed(manual);
    // 1500 ms after 23:59:59 is 00:00:00.500.
    manual.advance(1500);
    norr::LocalTime t = norr::localTime();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.milliseconds, 500);
}
