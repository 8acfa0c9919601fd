// Today's chores per position and family, read from the engine's lines by the history's outcome table
// (ChoreOutcomes), for the alert that a position's daily chores are all done: the successes, the
// families a reply said were done already, and whether the day's alert was given. Counts belong to
// one calendar day (the clock seam's local time) and start again at zero on the next. At start they
// are restored from the history's day (DailyDone), so a restart neither forgets a chore done nor gives
// the day's alert again.
//
// Threads: record and count on the engine's threads, the rest on the GUI thread; m_lock guards the
// slots.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "CWinCriticalLock.h"
#include "ThreadAnnotations.h"
#include "history/ChoreOutcomes.h"
#include "history/DailyDone.h"

namespace norr::gui {

class ChoreTally {
public:
    static constexpr int kPositions = 5;

    // An engine line of a position (converted from GBK); counts the outcome it reports, if any.
    // Positions outside 1..5 are ignored.
    void record(int position, EngineLine kind, const QString& text);
    // The same for an outcome read already (classifyEngineLine); failures change nothing.
    void count(int position, const ChoreOutcome& outcome);
    // Today's chores of the position when something was counted since the last call; nullopt otherwise.
    std::optional<DayChores> takeChanged(int position);

    // What the history holds of `done.day` (a restart), added to what is counted; a day that is not
    // today is ignored. Called before the engine starts.
    void restore(const DailyDoneDay& done);
    // Whether today's dailies alert was given for the position; markAlerted says it was.
    bool alerted(int position);
    void markAlerted(int position);

private:
    struct Slot {
        int day = 0;  // yyyymmdd of the counts
        DayChores chores;
        bool alerted = false;
        bool changed = false;
    };

    // The position's slot, started afresh when its day is not today; null outside 1..5.
    Slot* today(int position) REQUIRES(m_lock);

    mutable CWinCriticalLock m_lock;
    std::array<Slot, kPositions> m_slots GUARDED_BY(m_lock);
};

// Today as yyyymmdd, from the clock seam.
int todayKey();

}  // namespace norr::gui
