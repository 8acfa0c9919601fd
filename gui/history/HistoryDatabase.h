// The history database file: its schema (version kHistorySchemaVersion in PRAGMA user_version), and the
// two ways of opening it. The writer's open creates a missing file, sets a damaged one aside (renamed
// "history.db.corrupt-<time>", with its -wal and -shm files) and starts a new one, and turns WAL on, so
// readers never wait for the writer. A reader's open changes nothing: a missing, damaged or newer file
// just cannot be read, and its connection refuses every write.
//
// Schema 1 (and 2):
//   log_lines(time, position, text)
//   figures(time, position, name, level, gold, exp, max_exp, stamina, hp, max_hp, point, strategy,
//           population, water_crystal, ready)
//   outcomes(time, position, chore, success, text)   success: 1 success, 0 failure, 2 done already
// each indexed by (position, time); times in milliseconds since the epoch.
// Schema 2 adds the day's done chores (DailyDone: daily_done, daily_alerts), and stores a sign-in found
// done already ("已经签到") as success = 2; the writer's open brings a schema 1 file there (its
// "已经签到" rows from 1 to 2) in one transaction, and a reader reads either. New files have incremental
// auto-vacuum, so the writer can shrink them after it deleted rows.
//
// Threads: a connection belongs to the thread that opened it (Qt SQL's rule); each HistoryConnection
// has a name of its own, so any number of threads can each hold one.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace norr::gui {

inline constexpr int kHistorySchemaVersion = 2;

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

// Deletes every row older than `before`. False when the database refused; `deleted` (when given)
// counts the rows that went.
bool pruneHistory(QSqlDatabase& db, qint64 before, qint64* deleted = nullptr);

// The bytes of the database's pages (`used`: without its free pages), as the writer's connection sees
// them (the WAL included); -1 when the database does not say.
qint64 historyBytes(QSqlDatabase& db, bool used);

// Gives the free pages back to the file system: an incremental vacuum, or for a file made without
// incremental auto-vacuum (before the writer set it on new files) one full VACUUM that switches it on;
// then the WAL is checkpointed and truncated. False when the database refused.
bool compactHistory(QSqlDatabase& db);

}  // namespace norr::gui
