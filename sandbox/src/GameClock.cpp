/*
 * Computes the game's time by adding a fixed number of minutes to the process's local time. The
 * static functions work out a shift or a UTC offset from a wanted time of day, while the members
 * apply the stored shift to a given moment. zoneOffsetSeconds is the base of both the time text
 * and the answer, so the two agree.
 */
#include "GameClock.h"

#include <cstdio>
#include <cstdlib>

namespace sandbox {

namespace {

constexpr long kDayMinutes = 24 * 60;

// `minutes` brought into [-12 h, +12 h).
long nearestShift(long minutes)
{
    // The remainder keeps its sign and lies within a day either way, so one correction is enough.
    // Wanting 23:50 at 00:10 gives 1430 - 10 = 1420, which becomes -20; exactly 720 becomes -720.
    minutes %= kDayMinutes;
    if (minutes < -kDayMinutes / 2) minutes += kDayMinutes;
    if (minutes >= kDayMinutes / 2) minutes -= kDayMinutes;
    return minutes;
}

std::tm localFields(std::time_t t)
{
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

}  // namespace

std::optional<int> parseTimeOfDay(const std::string& text)
{
    int hour = 0;
    int minute = 0;
    char end = 0;
    // The %c catches a leftover character: "12:3x" fills three fields instead of two and is
    // refused.
    if (text.size() != 5 || text[2] != ':' || std::sscanf(text.c_str(), "%2d:%2d%c", &hour, &minute, &end) != 2)
        return std::nullopt;
    // The lower bound is needed because %2d also reads a sign: "-1:30" passes the test above with
    // hour -1.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

std::string posixTz(long offsetSeconds)
{
    // Seconds beyond a whole minute are dropped. 40380 is 673 minutes, 11 hours and 13 minutes,
    // giving "<+1113>-11:13".
    const long minutes = std::labs(offsetSeconds) / 60;
    const auto two = [](long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const std::string hours = two(minutes / 60);
    const std::string rest = two(minutes % 60);
    // POSIX counts the offset westwards: local time UTC+2 is written "-02:00".
    return std::string("<") + (offsetSeconds < 0 ? "-" : "+") + hours + rest + ">" + (offsetSeconds > 0 ? "-" : "") +
           hours + ":" + rest;
}

int GameClock::shiftFor(int minuteOfDay, std::time_t now)
{
    const std::tm local = localFields(now);
    return static_cast<int>(nearestShift(minuteOfDay - (local.tm_hour * 60L + local.tm_min)));
}

long GameClock::utcOffsetFor(int minuteOfDay, std::time_t now)
{
    // The second remainder keeps times before 1970 in range: -60 becomes 86340, minute 1439 of the
    // day.
    const long utcMinute = static_cast<long>((now % 86400 + 86400) % 86400) / 60;
    return nearestShift(minuteOfDay - utcMinute) * 60;
}

long GameClock::zoneOffsetSeconds(std::time_t now) const
{
    // tm_gmtoff includes summer time if it is in force at `now`, so the result can differ between
    // two moments.
    return localFields(now).tm_gmtoff + m_shiftMinutes * 60L;
}

std::string GameClock::timeText(std::time_t now) const
{
    // The game's local time is UTC shifted by the game's zone offset.
    const std::time_t shifted = now + zoneOffsetSeconds(now);
    std::tm fields{};
    // The zone offset is already in `shifted`; localtime_r would add the process's zone a second
    // time.
    gmtime_r(&shifted, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

std::string GameClock::answerXml(std::time_t now) const
{
    return "<Result zoneOffset=\"" + std::to_string(zoneOffsetSeconds(now)) + "\" time=\"" + timeText(now) + "\" />";
}

}  // namespace sandbox
