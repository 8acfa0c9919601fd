// The task scheduler's view of the millisecond timer: a wrapping 32-bit count held as a signed 32-bit
// value, as due times and tick times are stored. Differences and sums go through unsigned arithmetic,
// so the wrap after about 49.7 days never overflows a signed integer.
// Pure functions; safe on any thread.
#pragma once

#include <cstdint>

#include "Clock.h"

namespace ZDEng {

// The current timer value, read through the clock seam.
inline std::int32_t timerNow() { return static_cast<std::int32_t>(norr::tickCount()); }

// later - earlier, taken by 32-bit subtraction.
inline std::int32_t timerDiff(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

// t + ms, wrapping like the timer.
inline std::int32_t timerAdd(std::int32_t t, std::int32_t ms) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(t) + static_cast<std::uint32_t>(ms));
}

}  // namespace ZDEng
