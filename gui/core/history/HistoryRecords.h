// The kinds of row the history keeps: a position's log line (the engine's, the program's or the browser's), its player figures at a ready report or
// player update, the outcome of one chore (read from the engine's fixed texts, ChoreOutcomes), and the
// day's dailies alert given (DailyDone).
// Times are milliseconds since the epoch (HistoryTime).
//
// Threads: plain values; QString copies are safe to hand between threads.
#pragma once

#include <QString>
#include <QtGlobal>
#include <iterator>
#include <variant>

#include "history/ChoreOutcomes.h"

namespace norr::gui {

// Who wrote a log line, as the history stores it (log_lines.origin): the engine, the program itself
// (the watchdog, the alerts, the notifier, the position window, the history's own notices), or the
// position's browser. Only the engine's lines report chore outcomes.
enum class LogOrigin { Engine = 0, Program = 1, Browser = 2 };

// The origin a stored value stands for (anything unknown is read as the program's: never the engine's,
// whose lines alone count as play).
inline LogOrigin storedLogOrigin(int stored) {
    return stored == 0 ? LogOrigin::Engine : stored == 2 ? LogOrigin::Browser : LogOrigin::Program;
}

struct LogRecord {
    qint64 time = 0;
    int position = 0;  // 0: a line of the program as a whole (the database was set aside, the clock jumped)
    QString text;
    LogOrigin origin = LogOrigin::Engine;
};

struct FigureRecord {
    qint64 time = 0;
    int position = 0;
    QString name;       // the character's name
    int level = 0;      // "grades"
    int gold = 0;
    int exp = 0;
    int maxExp = 0;
    int stamina = 0;    // "weary"
    int hp = 0;
    int maxHp = 0;
    int point = 0;
    int strategy = 0;
    int population = 0;
    int waterCrystal = 0;
    bool ready = false;  // from the ready report (otherwise a player update)
};

struct OutcomeRecord {
    qint64 time = 0;
    int position = 0;
    QString chore;       // the chore family (ChoreOutcomes)
    ChoreResult result = ChoreResult::Failure;
    QString text;        // the engine's line it was read from
};

// The day's dailies alert was given for a position (DailyDone keeps it, so a restart gives no second).
struct DailyAlertRecord {
    qint64 time = 0;
    int position = 0;
};

using HistoryRecord = std::variant<LogRecord, FigureRecord, OutcomeRecord, DailyAlertRecord>;

// What the notices call each kind of row, in HistoryRecord's order ("6 log lines, 3 outcomes").
inline constexpr const char* kHistoryRecordKinds[] = {"log lines", "figure rows", "outcomes", "dailies alerts"};
static_assert(std::size(kHistoryRecordKinds) == std::variant_size_v<HistoryRecord>, "a name for every kind of row");

}  // namespace norr::gui
