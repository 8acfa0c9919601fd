// The game's clock the sandbox serves, and the TZ values that give a program the same local time.
#include "GameClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sandbox {
namespace {

// Sets TZ for the scope of a test and puts the old value back.
class ScopedTz {
public:
    explicit ScopedTz(const std::string& tz)
    {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", tz.c_str(), 1);
        tzset();
    }
    ~ScopedTz()
    {
        if (m_old) setenv("TZ", m_old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

constexpr std::time_t kMonday1210Utc = 1767615000;  // 2026-01-05 12:10:00 UTC

TEST(GameClockTest, TimesOfDay)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"21:27", 21 * 60 + 27}, {"00:00", 0}, {"23:59", 1439}, {"24:00", std::nullopt}, {"9:30", std::nullopt},
        {"12:60", std::nullopt}, {"12:3x", std::nullopt}, {"21:27 ", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, minute] : cases) EXPECT_EQ(parseTimeOfDay(text), minute) << text;
}

// The TZ value the sandbox prints must make the C library (which the robots' clock reads) show the
// wanted local time.
TEST(GameClockTest, TzValuesGiveTheWantedLocalTime)
{
    EXPECT_EQ(posixTz(2 * 3600 + 6 * 60), "<+0206>-02:06");
    EXPECT_EQ(posixTz(-(3 * 3600 + 5 * 60)), "<-0305>03:05");
    EXPECT_EQ(posixTz(0), "<+0000>00:00");
    for (const char* wanted : {"21:27", "12:58", "00:05", "23:59", "12:10"}) {
        const int minute = *parseTimeOfDay(wanted);
        const long offset = GameClock::utcOffsetFor(minute, kMonday1210Utc);
        EXPECT_LT(std::labs(offset), 12 * 3600 + 1) << wanted;
        ScopedTz tz(posixTz(offset));
        std::tm local{};
        localtime_r(&kMonday1210Utc, &local);
        EXPECT_EQ(local.tm_hour * 60 + local.tm_min, minute) << wanted << " with TZ " << posixTz(offset);
        EXPECT_EQ(GameClock().zoneOffsetSeconds(kMonday1210Utc), offset) << "the server follows TZ";
    }
}

TEST(GameClockTest, ShiftsTheProcessLocalTime)
{
    ScopedTz tz("<+0100>-01:00");  // 13:10 local
    const GameClock shifted(GameClock::shiftFor(21 * 60 + 28, kMonday1210Utc));
    EXPECT_EQ(shifted.shiftMinutes(), 8 * 60 + 18);
    EXPECT_EQ(shifted.timeText(kMonday1210Utc), "2026-01-05 21:28:00");
    EXPECT_EQ(shifted.answerXml(kMonday1210Utc), "<Result zoneOffset=\"33480\" time=\"2026-01-05 21:28:00\" />");
    EXPECT_EQ(GameClock::shiftFor(0, kMonday1210Utc), 10 * 60 + 50) << "forward to midnight, the nearer way round";
    EXPECT_EQ(GameClock::shiftFor(9 * 60, kMonday1210Utc), -(4 * 60 + 10));
    EXPECT_EQ(GameClock(-30).timeText(kMonday1210Utc), "2026-01-05 12:40:00");
}

}  // namespace
}  // namespace sandbox
