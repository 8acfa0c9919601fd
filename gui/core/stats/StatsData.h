// What the statistics window shows for one position and range, read from the history in one go on a
// worker thread (the window stays responsive while the file is read). Every query is bounded: the
// figures come one row per minute (last day) or per ten minutes (last week), the chores as counts.
//
// Threads: loadStatsSnapshot on any thread (it opens its own reader); the result is a plain value.
#pragma once

#include <QString>
#include <vector>

#include "history/HistoryReader.h"

namespace norr::gui {

enum class StatsRange { Day, Week };

// The days the chore charts cover: today and the six before it.
inline constexpr int kStatsDays = 7;

struct DayTally {
    qint64 dayStart = 0;
    std::vector<ChoreCount> counts;  // in the families' order
};

struct TodayRow {
    int position = 0;
    ChoreCount count;
};

struct StatsSnapshot {
    bool open = false;
    QString error;  // why the history could not be read
    int position = 1;
    StatsRange range = StatsRange::Day;
    qint64 now = 0;
    std::vector<FigureRecord> figures;   // the range, oldest first
    std::vector<DayTally> days;          // kStatsDays days, oldest first
    std::vector<ChoreCount> totals;      // per family over those days
    std::vector<TodayRow> today;         // every position's chores of today
};

StatsSnapshot loadStatsSnapshot(const QString& databasePath, int position, StatsRange range, qint64 now);

}  // namespace norr::gui
