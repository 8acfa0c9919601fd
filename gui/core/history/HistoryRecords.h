// The kinds of row the history keeps: a position's log line, its player figures at a ready report or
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

struct LogRecord {
    qint64 time = 0;
    int position = 0;  // 0: a line of the history itself (the database was set aside, say)
    QString text;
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
