// The history in plain lines, for the line commands and the --report option (the callers add their
// prefixes: "control: ", "report: "). Figures read "name=北风 level=12 gold=34000 exp=1200/5000
// stamina=80 hp=300/300 point=5"; chore counts "chore 内政征收 success=3 failure=0", with " already=N"
// after them when a chore was found done already N times ("chore 签到 success=1 failure=0 already=2":
// signed in once, and two later runs were told so).
//
// statsLines and historyLines give one line, the prefix and the reader's error, when the history could
// not be read.
//
// Threads: the thread that owns the reader.
#pragma once

#include <QStringList>
#include <cstdio>
#include <optional>
#include <vector>

#include "history/HistoryReader.h"

namespace norr::gui {

// The most log lines `history N` prints (the newest of the range).
inline constexpr int kHistoryLineLimit = 2000;

// `stats N`: the latest figures, then today's outcomes per chore family, then the day's totals:
//   stats 1 figures name=... level=... at=2024-05-06 10:00:00     (or "stats 1 figures none")
//   stats 1 chore 内政征收 success=3 failure=0
//   stats 1 total success=3 failure=0
QStringList statsLines(HistoryReader& reader, int position, qint64 now);

// `history N [hours]`: the position's log lines of the last `hours` hours, oldest first, then the count:
//   history 1 2024-05-06 10:00:00 正在执行: 内政征收
//   history 1 end lines=1                            (" older lines left out" when the limit cut it)
QStringList historyLines(HistoryReader& reader, int position, int hours, qint64 now);

// One position's last 24 hours, as --report and the daily digest both count them: the figures at the
// range's start and end, the chore outcomes per family in [since, now], the log lines.
struct PositionDay {
    int position = 0;
    std::optional<FigureRecord> first;  // set whenever `last` is
    std::optional<FigureRecord> last;
    std::vector<ChoreCount> counts;
    int logLines = 0;
};

// The positions with any history in the 24 hours before `now`, in order (the range's start in `since`).
std::vector<PositionDay> lastDay(HistoryReader& reader, qint64 now, qint64* since = nullptr);

// --report: a summary of the last 24 hours per position that has any history in them:
//   from 2024-05-05 10:00:00 to 2024-05-06 10:00:00
//   position 1 name=... level=12 ... gold_change=+1200 level_change=+1
//   position 1 chore 内政征收 success=3 failure=0
//   position 1 total success=3 failure=0 log_lines=120
// or "no history in the last day".
QStringList reportLines(HistoryReader& reader, qint64 now);

// The whole --report: the report's lines from the database at `path`, each after "report: ", to `out`;
// or "report: " and why there is none. The exit code: 0; 1 when there is no history file; 2 when there
// is one that cannot be read (damaged, of another schema, a read refused), with no figures printed.
// Only reads: it runs beside a running Norrwisp (the file is in WAL mode) and needs no lock.
int printHistoryReport(const QString& path, std::FILE* out);

}  // namespace norr::gui
