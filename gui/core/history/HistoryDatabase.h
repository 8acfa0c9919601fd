// The history database file: its schema (version kHistorySchemaVersion in PRAGMA user_version), and the
// two ways of opening it. The writer's open creates a missing file, sets a damaged one aside (renamed
// "history.db.corrupt-<time>", with its -wal and -shm files) and starts a new one, and turns WAL on, so
// readers never wait for the writer. A reader's open changes nothing: a missing, damaged or newer file
// just cannot be read, and its connection refuses every write.
//
// Schema 1 (and 2):
//   log_lines(time, position, text, origin)
//   figures(time, position, name, level, gold, exp, max_exp, stamina, hp, max_hp, point, strategy,
//           population, water_crystal, ready)
//   outcomes(time, position, chore, success, text)   success: 1 success, 0 failure, 2 done already
// each indexed by (position, time); times in milliseconds since the epoch.
// Schema 2 adds the day's done chores (DailyDone: daily_done, daily_alerts), and stores a sign-in found
// done already ("已经签到") as success = 2; the writer's open brings a schema 1 file there (its
// "已经签到" rows from 1 to 2) in one transaction, and a reader reads either.
// log_lines.origin says who wrote the line (LogOrigin: 0 the engine, 1 the program, 2 the browser): the
// program's own lines are kept too, while the outcomes are read from the engine's alone. The column came
// after schema 2 without a new version, since nothing breaks without it: the writer's open adds it to a
// file that lacks it (whose rows, all the engine's, read 0), in the same transaction; a reader takes
// a file without it as all the engine's (hasLogOrigin); and an older program's writer, which names its columns and writes the engine's lines
// only, leaves the default 0 on each, so a file stays readable and writable by the programs before.
// New files have incremental auto-vacuum, so the writer can shrink them after it deleted rows. Every
// table of historyTables() has its `time` column: the retention and the cap prune each of them by it, so
// a table joins them by being listed there (the day's done chores hold today's rows only and are kept
// apart).
//
// Threads: a connection belongs to the thread that opened it (Qt SQL's rule); each HistoryConnection
// has a name of its own, so any number of threads can each hold one.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <QString>
#include <QStringList>

namespace norr::gui {

inline constexpr int kHistorySchemaVersion = 2;
// How long the writer's statements wait for another connection's write lock.
inline constexpr int kHistoryBusyMs = 1000;

// A named Qt SQL connection, removed from Qt's registry when this goes.
class HistoryConnection {
public:
    explicit HistoryConnection(const QString& purpose);
    ~HistoryConnection();
    HistoryConnection(const HistoryConnection&) = delete;
    HistoryConnection& operator=(const HistoryConnection&) = delete;

    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The writer's open (see above). True when the database is ready for writing. `notice` receives a line
// for the log when something had to be done (the file was set aside) or the history cannot be kept.
// `now` names a file that is set aside.
bool openHistoryForWriting(HistoryConnection& connection, const QString& path, qint64 now, QString& notice);

// A reader's open. False (with `error`) when the file is missing, unreadable or of a newer schema.
bool openHistoryForReading(HistoryConnection& connection, const QString& path, QString* error = nullptr);

// The tables, in the order in which rows of one time are taken as older by pruneOldestRows.
const QStringList& historyTables();

// Whether the file's log_lines has its origin column (a file the writer has not opened since it came
// has not: every row there is the engine's).
bool hasLogOrigin(QSqlDatabase& db);

// Binds `values` to `query`'s placeholders in order and runs it: empty, or why it was refused (the
// statement's own error: the connection's lastError says nothing of it).
QString runStatement(QSqlQuery& query, std::initializer_list<QVariant> values);

// Deletes every row older than `before`. False (with the statement's `error`) when the database
// refused; `deleted` (when given) counts the rows that went.
bool pruneHistory(QSqlDatabase& db, qint64 before, qint64* deleted = nullptr, QString* error = nullptr);

// Deletes the `rows` oldest rows of all tables together, by time (ties by the table's place in
// historyTables(), then by rowid), in one transaction; none when there are fewer. `deleted` counts
// them, `cut` gets the time of the newest. False (with `error`) when the database refused.
bool pruneOldestRows(QSqlDatabase& db, qint64 rows, qint64* deleted, qint64* cut, QString* error);

// The rows of every table; -1 (with `error`) when the database refused.
qint64 historyRowCount(QSqlDatabase& db, QString* error);

// The bytes of the database's pages (`used`: without its free pages), as the writer's connection sees
// them (the WAL included); -1 when the database does not say.
qint64 historyBytes(QSqlDatabase& db, bool used);

// Gives the free pages back to the file system: an incremental vacuum, or for a file made without
// incremental auto-vacuum (before the writer set it on new files) one full VACUUM that switches it on;
// then the WAL is checkpointed and truncated. False (with `error`) when the database refused.
bool compactHistory(QSqlDatabase& db, QString* error);

}  // namespace norr::gui
