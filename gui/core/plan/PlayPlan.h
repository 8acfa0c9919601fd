// A position's play windows, from its rule text in group [plan] of norrwisp.ini, e.g.
//
//   mon-fri 07:30-09:00,18:00-23:30; sat,sun 09:00-01:00
//
// Rules are separated by ";"; a rule is its days (mon ... sun, ranges "mon-fri" that may wrap
// ("fri-mon"), lists "sat,sun", or "daily") then its times ("HH:MM-HH:MM", lists with ","). A time
// range whose end is not after its start runs past midnight into the next day ("22:00-01:00";
// "00:00-00:00" is the whole day). Windows that touch or overlap are one window.
//
// The plan is a week of minutes (Monday 00:00 first), so evaluating it at a local time says whether the
// position plays now, when the current window ends and when the next one starts, within seven days.
//
// Threads: any thread; pure functions and plain values.
#pragma once

#include <QString>
#include <bitset>
#include <optional>

#include "Clock.h"

namespace norr::gui {

struct PlayPlan {
    static constexpr int kWeekMinutes = 7 * 24 * 60;
    std::bitset<kWeekMinutes> minutes;  // set: inside a play window
};

// The plan of `text`, or nullopt with `why` saying what could not be read ("unknown day \"mo\"", ...).
// An empty text is no plan either, with `why` empty.
std::optional<PlayPlan> parsePlayPlan(const QString& text, QString& why);

// What the plan says at one moment.
struct PlanMoment {
    bool inside = false;
    // The local time of day (minutes after midnight) when the current window ends (inside) or the next
    // one starts (outside); nullopt when no such edge comes within seven days.
    std::optional<int> edgeMinuteOfDay;
    // Whole minutes from the current one to that edge (1 when it is the next minute).
    std::optional<int> minutesToEdge;
    // Which stretch of the week `now` is in: the minute of the week of the edge that began it; -1 when the
    // week has no edge at all. It changes exactly when a window starts or ends, also when the clock jumps
    // over an edge.
    int stretch = -1;
};

// Minute of the week of a local time: Monday 00:00 is 0.
int minuteOfWeek(const LocalTime& time);

PlanMoment evaluatePlan(const PlayPlan& plan, const LocalTime& now);

// "计划中，HH:MM 结束" inside a window, "休息中，HH:MM 开始" outside; "计划中" / "休息中" alone when no
// edge comes within seven days.
QString planStatusText(const PlanMoment& moment);

// "HH:MM" of a minute of the day.
QString clockText(int minuteOfDay);

}  // namespace norr::gui
