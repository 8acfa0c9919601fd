/*
 * Keeps per-day tallies in SQLite by upsert, so counting an outcome needs no read first, and loads
 * one day back into arrays indexed by position. Constructing DailyDoneStatements purges earlier
 * days and prepares three statements; count and write then only bind and run them, each row keyed
 * by the day of the record's own time. readDailyDone works apart from them, on its own connection.
 * The tables must exist before the constructor runs, since its statements name them.
 */
#include "history/DailyDone.h"

#include <QDateTime>
#include <QSqlDatabase>

#include "history/HistoryDatabase.h"

namespace norr::gui {
namespace {

constexpr int kPositions = kPositionCount;

QString run(QSqlQuery& query, std::initializer_list<QVariant> values) { return runStatement(query, values); }

// Guards the array index in readDailyDone: position 1 becomes slot 0, kPositions the last slot,
// and a stored 0 would otherwise index out of range.
bool isPosition(int position) { return position >= 1 && position <= kPositions; }

}  // namespace

const QStringList& dailyDoneSchema() {
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS daily_done (day INTEGER NOT NULL, position INTEGER NOT NULL,"
                       " chore TEXT NOT NULL, successes INTEGER NOT NULL DEFAULT 0, already INTEGER NOT NULL DEFAULT 0,"
                       " PRIMARY KEY (day, position, chore)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS daily_alerts (day INTEGER NOT NULL, position INTEGER NOT NULL,"
                       " PRIMARY KEY (day, position)) WITHOUT ROWID"),
    };
    return statements;
}

int dayKeyOf(qint64 ms) {
    // The date is taken in local time. 6 May 2024 gives 20240000 + 500 + 6 = 20240506, so numeric
    // order is calendar order, which the purge's "day < ?" relies on.
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
    return date.year() * 10000 + date.month() * 100 + date.day();
}

DailyDoneStatements::DailyDoneStatements(QSqlDatabase& db, int today) : m_success(db), m_already(db), m_alert(db) {
    QSqlQuery old(db);
    for (const char* table : {"daily_done", "daily_alerts"}) {
        old.prepare(QStringLiteral("DELETE FROM %1 WHERE day < ?").arg(QLatin1String(table)));
        run(old, {today});
    }
    // The first success inserts 1 and the next makes it 2; a row that held only the already flag
    // goes from 0 to 1 and keeps the flag.
    m_success.prepare(QStringLiteral("INSERT INTO daily_done (day, position, chore, successes) VALUES (?, ?, ?, 1)"
                                     " ON CONFLICT (day, position, chore) DO UPDATE SET successes = successes + 1"));
    m_already.prepare(QStringLiteral("INSERT INTO daily_done (day, position, chore, already) VALUES (?, ?, ?, 1)"
                                     " ON CONFLICT (day, position, chore) DO UPDATE SET already = 1"));
    // A second alert for the same day and position is ignored without an error, so write still
    // returns empty.
    m_alert.prepare(QStringLiteral("INSERT OR IGNORE INTO daily_alerts (day, position) VALUES (?, ?)"));
}

QString DailyDoneStatements::count(const OutcomeRecord& outcome) {
    switch (outcome.result) {
    case ChoreResult::Success: return run(m_success, {dayKeyOf(outcome.time), outcome.position, outcome.chore});
    case ChoreResult::Already: return run(m_already, {dayKeyOf(outcome.time), outcome.position, outcome.chore});
    case ChoreResult::Failure: break;
    }
    return {};
}

QString DailyDoneStatements::write(const DailyAlertRecord& alert) {
    return run(m_alert, {dayKeyOf(alert.time), alert.position});
}

DailyDoneDay readDailyDone(const QString& path, int day) {
    DailyDoneDay done;
    done.day = day;
    HistoryConnection connection(QStringLiteral("daily"));
    if (!openHistoryForReading(connection, path)) {
        return done;
    }
    QSqlQuery query(connection.db());
    query.prepare(QStringLiteral("SELECT position, chore, successes, already FROM daily_done WHERE day = ?"));
    // A failed query, as on a file without these tables, only skips its loop; the alerts are still
    // asked for.
    if (run(query, {day}).isEmpty()) {
        while (query.next()) {
            const int position = query.value(0).toInt();
            if (!isPosition(position)) continue;
            DayChores& chores = done.chores[static_cast<size_t>(position - 1)];
            const QString chore = query.value(1).toString();
            // A row made by the already flag alone has 0 successes and gets no entry in the hash.
            if (const int successes = query.value(2).toInt(); successes > 0) chores.successes.insert(chore, successes);
            if (query.value(3).toInt() != 0) chores.already.insert(chore);
        }
    }
    query.prepare(QStringLiteral("SELECT position FROM daily_alerts WHERE day = ?"));
    if (run(query, {day}).isEmpty()) {
        while (query.next()) {
            const int position = query.value(0).toInt();
            if (isPosition(position)) done.alerted[static_cast<size_t>(position - 1)] = true;
        }
    }
    return done;
}

}  // namespace norr::gui
