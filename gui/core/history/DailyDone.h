// The day's done chores of each position, kept in the history so that what happens once a day is known
// across restarts: the engine keeps its day counts in memory and asks again after every start, so the
// program must remember what the day already saw. Two tables (from schema 2), one row per fact:
//   daily_done(day, position, chore, successes, already)   per chore family: the day's successes, and
//                                                          whether a reply said it was done already
//   daily_alerts(day, position)                            the day's dailies alert was given
// `day` is the local calendar day as yyyymmdd. Only today's rows are read; the writer deletes the rows of
// earlier days each time it opens the file.
//
// Threads: DailyDoneStatements on the writer thread (its connection's); readDailyDone on any thread (a
// connection of its own).
#pragma once

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>

#include "PositionCount.h"
#include "history/HistoryRecords.h"

class QSqlDatabase;

namespace norr::gui {

// One position's chores of one day.
struct DayChores {
    QHash<QString, int> successes;  // family -> successes
    QSet<QString> already;          // families a reply said were done already
    bool operator==(const DayChores&) const = default;
};

// What the history holds of one day, per position 1..5 (index 0 is position 1).
struct DailyDoneDay {
    int day = 0;
    std::array<DayChores, kPositionCount> chores;
    std::array<bool, kPositionCount> alerted{};
};

// The statements that create the tables; run by the schema's set-up.
const QStringList& dailyDoneSchema();

// The local calendar day that holds `ms` (ms since the epoch), as yyyymmdd.
int dayKeyOf(qint64 ms);

// The writer's side: prepared on its connection once the schema is set up.
class DailyDoneStatements {
public:
    // Deletes the rows of days before `today` (yyyymmdd).
    DailyDoneStatements(QSqlDatabase& db, int today);

    // Counts an outcome for its day: a success, or the chore done already; a failure changes nothing.
    // Each: empty, or why the row was refused.
    QString count(const OutcomeRecord& outcome);
    // The day's dailies alert was given.
    QString write(const DailyAlertRecord& alert);

private:
    QSqlQuery m_success, m_already, m_alert;
};

// The day's facts from the history file at `path`; empty when it has none or cannot be read (a file
// of schema 1 has no such tables).
DailyDoneDay readDailyDone(const QString& path, int day);

}  // namespace norr::gui
