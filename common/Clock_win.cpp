// The system clock on Windows: the multimedia millisecond timer (a 32-bit count since the system
// started) and the local time, with localtime_s for calendar arithmetic.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include "Clock.h"

namespace norr {

LocalTime localCalendar(std::time_t when, int milliseconds) {
    std::tm out{};
    localtime_s(&out, &when);
    return localCalendar(out, milliseconds);
}

std::uint32_t SystemClock::tickCount() { return ::timeGetTime(); }

LocalTime SystemClock::localTime() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    LocalTime r;
    r.year = now.wYear;
    r.month = now.wMonth;
    r.dayOfWeek = now.wDayOfWeek;
    r.day = now.wDay;
    r.hour = now.wHour;
    r.minute = now.wMinute;
    r.second = now.wSecond;
    r.milliseconds = now.wMilliseconds;
    return r;
}

}  // namespace norr
