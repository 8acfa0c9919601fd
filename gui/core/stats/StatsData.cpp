/*
 * Fills one StatsSnapshot through a reader of its own: figures for the chosen range, chore counts
 * per local day, their totals, and today's chores for every position. A history that does not open
 * ends the load at once with the reader's error. Otherwise the queries run one after another and a
 * single check at the end decides between the whole snapshot and the bare reason.
 */
#include "stats/StatsData.h"

#include "PositionCount.h"
#include "history/HistoryTime.h"

namespace norr::gui {
namespace {

constexpr int kPositions = kPositionCount;

}  // namespace

StatsSnapshot loadStatsSnapshot(const QString& databasePath, int position, StatsRange range, qint64 now) {
    StatsSnapshot snapshot;
    snapshot.position = position;
    snapshot.range = range;
    snapshot.now = now;
    HistoryReader reader(databasePath);
    snapshot.open = reader.isOpen();
    snapshot.error = reader.error();
    if (!snapshot.open) {
        return snapshot;
    }
    const bool week = range == StatsRange::Week;
    snapshot.figures = reader.figureSeries(position, now - (week ? 7 : 1) * kMsPerDay, week ? 10 * 60 * 1000 : 60 * 1000);

    const qint64 tomorrow = startOfLocalDayAfter(now, 1);
    for (int back = kStatsDays - 1; back >= 0; --back) {
        const qint64 start = startOfLocalDayAfter(now, -back);
        // Each day ends where the next begins: back = 6 ends at offset -5, and back = 0 ends at
        // tomorrow's start.
        snapshot.days.push_back({start, reader.choreCounts(position, start, startOfLocalDayAfter(now, 1 - back))});
    }
    snapshot.totals = reader.choreCounts(position, snapshot.days.front().dayStart, tomorrow);

    const qint64 today = startOfLocalDay(now);
    for (int p = 1; p <= kPositions; ++p) {
        for (const ChoreCount& count : reader.choreCounts(p, today, tomorrow)) {
            snapshot.today.push_back({p, count});
        }
    }
    if (!reader.ok()) {
        // Part of the charts would pass for quiet days: only the reason is shown.
        StatsSnapshot failed{false, reader.error(), position, range, now, {}, {}, {}, {}};
        return failed;
    }
    return snapshot;
}

}  // namespace norr::gui
