/*
 * Supplies the process's current clock and the hand-moved one. Readers go through an atomic
 * pointer that starts at the system clock and can be swapped while running. The manual clock
 * guards ticks and calendar time with one mutex and passes its calendar times through mktime.
 */
#include "Clock.h"

#include <ctime>

namespace norr {

namespace {

SystemClock g_systemClock;
std::atomic<Clock*> g_clock{&g_systemClock};

// Adds milliseconds to a calendar time through mktime, which normalises days, months and years.
LocalTime addMilliseconds(const LocalTime& t, std::uint32_t ms) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value makes mktime work out itself whether daylight saving applies.
    tm.tm_isdst = -1;
    std::uint64_t totalMs = static_cast<std::uint64_t>(t.milliseconds) + ms;
    // 59 s 700 ms plus 1500 ms totals 2200 ms: the seconds become 61, which mktime carries into
    // the minute, and 200 ms remain.
    tm.tm_sec += static_cast<int>(totalMs / 1000);
    std::time_t when = std::mktime(&tm);
    return localCalendar(when, static_cast<int>(totalMs % 1000));
}

}  // namespace

LocalTime localCalendar(const std::tm& fields, int milliseconds) {
    LocalTime r;
    r.year = fields.tm_year + 1900;
    r.month = fields.tm_mon + 1;
    r.dayOfWeek = fields.tm_wday;
    r.day = fields.tm_mday;
    r.hour = fields.tm_hour;
    r.minute = fields.tm_min;
    r.second = fields.tm_sec;
    r.milliseconds = milliseconds;
    return r;
}

ManualClock::ManualClock(std::uint32_t startTicks, LocalTime start) : m_ticks(startTicks), m_local(start) {
    // Adding nothing still normalises the fields and recomputes dayOfWeek, which is not read from
    // the input.
    m_local = addMilliseconds(start, 0);
}

std::uint32_t ManualClock::tickCount() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_ticks;
}

LocalTime ManualClock::localTime() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_local;
}

void ManualClock::advance(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ticks += milliseconds;
    m_local = addMilliseconds(m_local, milliseconds);
}

void ManualClock::setTicks(std::uint32_t ticks) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ticks = ticks;
}

void ManualClock::setLocalTime(const LocalTime& t) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_local = addMilliseconds(t, 0);
}

void ManualClock::setTimeOfDay(int hour, int minute, int second) {
    std::lock_guard<std::mutex> guard(m_mutex);
    LocalTime t = m_local;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.milliseconds = 0;
    m_local = addMilliseconds(t, 0);
}

// Only the pointer is kept, so the clock must outlive its installation.
void setClock(Clock* c) { g_clock.store(c ? c : &g_systemClock); }

Clock& clock() { return *g_clock.load(); }

}  // namespace norr
