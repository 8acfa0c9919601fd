// The clock seam: every rule of the system that depends on time reads it here.
// tickCount() is a wrapping 32-bit millisecond count (compare it only through signed 32-bit
// differences); localTime() is the machine's calendar time. Tests install a ManualClock to move time
// by hand instead of sleeping. Safe to call from any thread; setClock is meant for test set-up.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>

namespace norr {

// The calendar fields of the local time, as the game's day and hour gates use them.
struct LocalTime {
    int year = 1970;
    int month = 1;      // 1..12
    int dayOfWeek = 4;  // 0 = Sunday
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual LocalTime localTime() = 0;
};

// The operating system's clocks: CLOCK_MONOTONIC and the real-time clock in the local zone
// (Clock_posix.cpp); timeGetTime and GetLocalTime on Windows (Clock_win.cpp).
class SystemClock : public Clock {
public:
    std::uint32_t tickCount() override;
    LocalTime localTime() override;
};

// A clock that moves only when told to. Its calendar time advances together with its tick count.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::uint32_t startTicks = 1000, LocalTime start = {});
    std::uint32_t tickCount() override;
    LocalTime localTime() override;

    void advance(std::uint32_t milliseconds);
    void setTicks(std::uint32_t ticks);
    // Sets the calendar time; the tick count stays.
    void setLocalTime(const LocalTime& t);
    void setTimeOfDay(int hour, int minute, int second = 0);

private:
    std::mutex m_mutex;
    std::uint32_t m_ticks;
    LocalTime m_local;
};

// The calendar fields of `when` in the machine's time zone (localtime_r, or localtime_s on Windows),
// with `milliseconds` as given.
LocalTime localCalendar(std::time_t when, int milliseconds);
// The same from the C library's broken-down time.
LocalTime localCalendar(const std::tm& fields, int milliseconds);

// Installs `clock` for the whole process (not owned); null restores the system clock.
void setClock(Clock* clock);
Clock& clock();

inline std::uint32_t tickCount() { return clock().tickCount(); }
inline LocalTime localTime() { return clock().localTime(); }
// Milliseconds from `then` to now as a signed 32-bit difference, so the wrap does no harm.
inline std::int32_t elapsedSince(std::uint32_t then) {
    return static_cast<std::int32_t>(tickCount() - then);
}

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { setClock(&c); }
    ~ScopedClock() { setClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace norr
