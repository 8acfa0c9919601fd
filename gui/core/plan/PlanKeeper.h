// Keeps one position to its play plan: looked at once a second (and at the robot's ready report), it
// says when to switch auto-play and what to log. At a window's start it asks for auto-play on once the
// robot is ready ("计划: 挂机至HH:MM"), after a random start delay of up to start_jitter_min minutes
// (never past the window's end); at its end for auto-play off ("计划: 休息至HH:MM", or "计划: 休息（七天内
// 无时段）" when no window starts within a week). A switch by the user (the run button, a line command,
// the web, a chat) holds until the next window edge.
//
// It reads the calendar through the clock seam at every look, so a clock that was changed or jumped
// settles at the next look; the start delay is measured on the monotonic clock.
//
// Threads: GUI thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <random>

#include "plan/PlayPlan.h"

namespace norr::gui {

class PlanKeeper {
public:
    struct Action {
        std::optional<bool> run;  // switch auto-play to this; nullopt: leave it
        QString log;              // a line for the position's log; empty: none
    };

    PlanKeeper(const PlayPlan& plan, int startJitterMin, std::uint32_t seed);

    // `ready`: the robot reported ready and its run button may be pressed; `running`: its auto-play.
    Action look(bool ready, bool running);
    // A new robot (a ready report): what the plan wants is done again for it.
    void robotReady() { m_done = false; }
    // The user switched auto-play: the plan leaves it so until its next edge.
    void overridden() { m_override = true; }

    bool overriddenNow() const { return m_override; }
    // "计划中，HH:MM 结束" / "休息中，HH:MM 开始" as of the last look.
    QString statusText() const { return planStatusText(m_moment); }
    // The status, and while a put-off start waits " · 延迟开始 0:42" after it.
    QString shownStatus() const;
    // Milliseconds until a put-off start, while one waits.
    std::optional<std::int32_t> startWaitMs() const;

private:
    const PlayPlan m_plan;
    const int m_startJitterMin;
    std::mt19937 m_random;
    bool m_known = false;
    PlanMoment m_moment;
    bool m_override = false;
    bool m_done = false;  // the plan's wish for this stretch was carried out (or logged) for this robot
    std::optional<std::uint32_t> m_startAt;  // tick count of a put-off start
};

}  // namespace norr::gui
