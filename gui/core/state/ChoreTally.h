// The program's one count of chore outcomes, as the engine's lines reported them (read once, where the
// line came in: PositionLog): since the start per position, family and result (for the metrics), and
// today's per position and family (for the alert that a position's daily chores are all done): the
// successes, the families a reply said were done already, and whether the day's alert was given. The
// day's counts belong to one calendar day (the clock seam's local time) and start again at zero on the
// next. At start they are restored from the history's day (DailyDone), so a restart neither forgets a
// chore done nor gives the day's alert again. The state model owns it and counts what it hears.
//
// Threads: GUI thread only (the model's), no lock.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>

#include "history/ChoreOutcomes.h"
#include "history/DailyDone.h"

namespace norr::gui {

class ChoreTally {
public:
    static constexpr int kPositions = 5;

    // Counts an outcome of a position; positions outside 1..5 are ignored. A failure counts in the
    // counts since the start only.
    void count(int position, const ChoreOutcome& outcome);
    // Today's chores of the position when something was counted since the last call; nullopt otherwise.
    std::optional<DayChores> takeChanged(int position);

    // Outcomes counted since the start, by key: "POSITION|FAMILY|success", "...|failure" or
    // "...|already" (choreResultName).
    const QHash<QString, quint64>& sinceStart() const { return m_sinceStart; }
    static QString keyText(int position, const QString& family, ChoreResult result);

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
    Slot* today(int position);

    std::array<Slot, kPositions> m_slots;
    QHash<QString, quint64> m_sinceStart;
};

// Today as yyyymmdd, from the clock seam.
int todayKey();

}  // namespace norr::gui
