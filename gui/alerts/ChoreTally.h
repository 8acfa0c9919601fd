// Today's successful chores per position and family, read from the engine's lines by the history's
// outcome table (ChoreOutcomes), for the alert that a position's daily chores are all done. Counts
// belong to one calendar day (the clock seam's local time) and start again at zero on the next.
//
// Threads: record on the engine's threads, takeChanged on the GUI thread; m_lock guards the counts.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>

#include "CWinCriticalLock.h"
#include "ThreadAnnotations.h"
#include "history/ChoreOutcomes.h"

namespace norr::gui {

class ChoreTally {
public:
    static constexpr int kPositions = 5;
    using Counts = QHash<QString, int>;  // family -> successes today

    // An engine line of a position (converted from GBK); counts the success it reports, if any.
    // Positions outside 1..5 are ignored.
    void record(int position, EngineLine kind, const QString& text);
    // The same for an outcome read already (classifyEngineLine): counts it when it is a success.
    void count(int position, const ChoreOutcome& outcome);
    // Today's successes of the position when a success was counted since the last call; nullopt
    // otherwise.
    std::optional<Counts> takeChanged(int position);

private:
    struct Slot {
        int day = 0;  // yyyymmdd of the counts
        Counts successes;
        bool changed = false;
    };

    mutable CWinCriticalLock m_lock;
    std::array<Slot, kPositions> m_slots GUARDED_BY(m_lock);
};

// Today as yyyymmdd, from the clock seam.
int todayKey();

}  // namespace norr::gui
