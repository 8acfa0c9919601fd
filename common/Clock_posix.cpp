// The system clock on POSIX: CLOCK_MONOTONIC for the tick count, CLOCK_REALTIME and localtime_r for
// the calendar.
#include <time.h>

#include "Clock.h"

namespace norr {

LocalTime localCalendar(std::time_t when, int milliseconds) {
    std::tm out{};
    localtime_r(&when, &out);
    return localCalendar(out, milliseconds);
}

std::uint32_t SystemClock::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

LocalTime SystemClock::localTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return localCalendar(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

}  // namespace norr
