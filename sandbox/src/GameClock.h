// The game's clock as the sandbox serves it to the game client ("gameclock"): the local time of this
// process, which follows TZ as the robots' local time does in the program's process, shifted by a fixed
// number of minutes (--clock-offset, or --game-time HH:MM). The game client keeps its day and its hours
// (world boss, battlefield) by it. Immutable after construction: safe from any thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace sandbox {

// "HH:MM" (00:00 to 23:59) as a minute of the day.
std::optional<int> parseTimeOfDay(const std::string& text);

// A TZ value under which local time is UTC + `offsetSeconds`, with no summer time, e.g. "<+1113>-11:13".
std::string posixTz(long offsetSeconds);

class GameClock {
public:
    explicit GameClock(int shiftMinutes = 0) : m_shiftMinutes(shiftMinutes) {}

    // The shift, between -12 and +12 hours, that makes local time at `now` read `minuteOfDay`.
    static int shiftFor(int minuteOfDay, std::time_t now);
    // The UTC offset, between -12 and +12 hours, under which `now` reads `minuteOfDay` (--tz-for).
    static long utcOffsetFor(int minuteOfDay, std::time_t now);

    int shiftMinutes() const { return m_shiftMinutes; }
    // Seconds to add to UTC for the game's local time at `now`.
    long zoneOffsetSeconds(std::time_t now) const;
    // The game's local time at `now`, "YYYY-MM-DD HH:MM:SS".
    std::string timeText(std::time_t now) const;
    // The "gameclock" answer: <Result zoneOffset="SECONDS" time="..." />.
    std::string answerXml(std::time_t now) const;

private:
    int m_shiftMinutes;
};

}  // namespace sandbox
