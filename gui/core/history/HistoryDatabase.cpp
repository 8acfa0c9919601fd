#include "history/HistoryDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <atomic>

#include "history/DailyDone.h"

namespace norr::gui {
namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QStringList kTables = {QStringLiteral("log_lines"), QStringLiteral("figures"), QStringLiteral("outcomes")};

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS log_lines (time INTEGER NOT NULL, position INTEGER NOT NULL, text TEXT NOT NULL,"
    " origin INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS log_lines_by_position ON log_lines (position, time)",
    "CREATE TABLE IF NOT EXISTS figures (time INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,"
    " level INTEGER NOT NULL, gold INTEGER NOT NULL, exp INTEGER NOT NULL, max_exp INTEGER NOT NULL,"
    " stamina INTEGER NOT NULL, hp INTEGER NOT NULL, max_hp INTEGER NOT NULL, point INTEGER NOT NULL,"
    " strategy INTEGER NOT NULL, population INTEGER NOT NULL, water_crystal INTEGER NOT NULL,"
    " ready INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS figures_by_position ON figures (position, time)",
    "CREATE TABLE IF NOT EXISTS outcomes (time INTEGER NOT NULL, position INTEGER NOT NULL, chore TEXT NOT NULL,"
    " success INTEGER NOT NULL, text TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS outcomes_by_position ON outcomes (position, time)",
};

// False, with the refusal's text in `error` (when given).
bool refused(const QSqlError& why, QString* error) {
    if (error) *error = why.text();
    return false;
}

// A file the writer found: what state it is in.
enum class FileState { Usable, Damaged, Newer };

// Runs one statement; its first value, or an invalid QVariant when it failed.
QVariant scalar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        return {};
    }
    return query.value(0);
}

int schemaVersion(QSqlDatabase& db, bool* ok) {
    const QVariant version = scalar(db, QStringLiteral("PRAGMA user_version"));
    *ok = version.isValid();
    return version.toInt();
}

FileState inspect(QSqlDatabase& db, int* version) {
    // A file that is not a database fails at its first statement; a damaged one in the check.
    bool ok = false;
    *version = schemaVersion(db, &ok);
    if (!ok || scalar(db, QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok")) {
        return FileState::Damaged;
    }
    return *version > kHistorySchemaVersion ? FileState::Newer : FileState::Usable;
}

// "history.db.corrupt-20240506-100000", with "-2", "-3"... when that name is taken.
QString setAsideName(const QString& path, qint64 now) {
    const QString base =
        path + QStringLiteral(".corrupt-") + QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) {
        name = base + QLatin1Char('-') + QString::number(n);
    }
    return name;
}

// Renames the file with its journal files, which belong to it and must not meet the new database.
bool setAside(const QString& path, const QString& newName) {
    if (!QFile::rename(path, newName)) {
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && !QFile::rename(companion, newName + QLatin1String(suffix))) {
            QFile::remove(companion);
        }
    }
    return true;
}

// Schema 1 stored a sign-in found done already as a success; from schema 2 it is a result of its own.
const char* const kAlreadySignedFrom1 = "UPDATE outcomes SET success = 2 WHERE success = 1 AND text = '已经签到'";

// Files written before log_lines had its origin hold the engine's lines only: origin 0, the default.
const char* const kAddOrigin = "ALTER TABLE log_lines ADD COLUMN origin INTEGER NOT NULL DEFAULT 0";


// Creates what is missing; a file of an older `version` gets the newer tables (its rows stay).
bool createSchema(QSqlDatabase& db, int version) {
    if (!db.transaction()) {
        return false;
    }
    QSqlQuery query(db);
    QStringList statements;
    for (const char* statement : kSchema) {
        statements << QString::fromLatin1(statement);
    }
    statements << dailyDoneSchema();
    if (version == 1) {
        statements << QString::fromUtf8(kAlreadySignedFrom1);
    }
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            db.rollback();
            return false;
        }
    }
    if (!hasLogOrigin(db) && !query.exec(QString::fromLatin1(kAddOrigin))) {
        db.rollback();
        return false;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kHistorySchemaVersion))) {
        db.rollback();
        return false;
    }
    return db.commit();
}

}  // namespace

HistoryConnection::HistoryConnection(const QString& purpose) {
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("norrwisp-history-%1-%2").arg(purpose).arg(++serial);
    m_db = QSqlDatabase::addDatabase(kDriver, m_name);
}

HistoryConnection::~HistoryConnection() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool openHistoryForWriting(HistoryConnection& connection, const QString& path, qint64 now, QString& notice) {
    QSqlDatabase& db = connection.db();
    db.setDatabaseName(path);
    // Another connection's write transaction (a reader's program, a backup) is waited for this long per
    // statement; a batch that still finds the database busy is kept and tried again, so a short wait
    // loses nothing and keeps the writer's stop quick (HistoryWriter).
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kHistoryBusyMs));
    const QString name = QFileInfo(path).fileName();
    if (!db.open()) {
        notice = QStringLiteral("history: cannot open %1 (%2); nothing is recorded").arg(name, db.lastError().text());
        return false;
    }
    int version = 0;
    switch (inspect(db, &version)) {
    case FileState::Usable:
        break;
    case FileState::Newer:
        db.close();
        notice = QStringLiteral("history: %1 has schema %2, newer than this program's %3; nothing is recorded")
                     .arg(name)
                     .arg(version)
                     .arg(kHistorySchemaVersion);
        return false;
    case FileState::Damaged: {
        db.close();
        const QString aside = setAsideName(path, now);
        if (!setAside(path, aside)) {
            notice = QStringLiteral("history: %1 is damaged and cannot be set aside; nothing is recorded").arg(name);
            return false;
        }
        notice = QStringLiteral("history: %1 was damaged; set aside as %2, a new one started")
                     .arg(name, QFileInfo(aside).fileName());
        if (!db.open()) {
            notice += QStringLiteral("; cannot open the new one (%1), nothing is recorded").arg(db.lastError().text());
            return false;
        }
        break;
    }
    }
    // Takes effect in a new file only (before its first table); an older file gets it at its first
    // compaction (compactHistory).
    QSqlQuery(db).exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    // WAL: readers in other connections and processes go on while the writer commits.
    if (scalar(db, QStringLiteral("PRAGMA journal_mode = WAL")).toString() != QLatin1String("wal")) {
        notice = QStringLiteral("history: %1 refuses WAL mode; nothing is recorded").arg(name);
        db.close();
        return false;
    }
    // In WAL mode a commit that a power cut loses leaves the database whole: a few lost rows of
    // history are an acceptable price for not syncing at every batch.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    if (!createSchema(db, version)) {
        notice = QStringLiteral("history: cannot set up %1 (%2); nothing is recorded").arg(name, db.lastError().text());
        db.close();
        return false;
    }
    return true;
}

bool openHistoryForReading(HistoryConnection& connection, const QString& path, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (!QFileInfo(path).isFile()) {
        return fail(QStringLiteral("no history in %1").arg(path));
    }
    QSqlDatabase& db = connection.db();
    db.setDatabaseName(path);
    // Not SQLite's read-only mode: a read-only connection to a WAL file leaves -wal and -shm files
    // behind. A query-only one refuses every write, and the last connection to close tidies them away.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        return fail(QStringLiteral("cannot read %1 (%2)").arg(path, db.lastError().text()));
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only = 1"));
    bool ok = false;
    const int version = schemaVersion(db, &ok);
    if (!ok) {
        return fail(QStringLiteral("cannot read %1 (%2)").arg(path, db.lastError().text()));
    }
    // An older file (not yet opened by this program's writer) reads as it is: each schema only added.
    if (version > kHistorySchemaVersion) {
        return fail(QStringLiteral("%1 has schema %2, this program reads %3").arg(path).arg(version).arg(kHistorySchemaVersion));
    }
    return true;
}

const QStringList& historyTables() { return kTables; }

bool hasLogOrigin(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(log_lines)"))) {
        return false;
    }
    while (query.next()) {
        if (query.value(1).toString() == QLatin1String("origin")) {
            return true;
        }
    }
    return false;
}

QString runStatement(QSqlQuery& query, std::initializer_list<QVariant> values) {
    int i = 0;
    for (const QVariant& value : values) {
        query.bindValue(i++, value);
    }
    if (query.exec()) {
        return {};
    }
    const QString error = query.lastError().text();
    return error.trimmed().isEmpty() ? QStringLiteral("the statement was refused") : error;
}

bool pruneHistory(QSqlDatabase& db, qint64 before, qint64* deleted, QString* error) {
    if (!db.transaction()) {
        return refused(db.lastError(), error);
    }
    QSqlQuery query(db);
    qint64 rows = 0;
    for (const QString& table : kTables) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE time < ?").arg(table));
        query.addBindValue(before);
        if (!query.exec()) {
            const QSqlError why = query.lastError();
            db.rollback();
            return refused(why, error);
        }
        rows += query.numRowsAffected();
    }
    if (!db.commit()) {
        const QSqlError why = db.lastError();
        db.rollback();
        return refused(why, error);
    }
    if (deleted) *deleted = rows;
    return true;
}

bool pruneOldestRows(QSqlDatabase& db, qint64 rows, qint64* deleted, qint64* cut, QString* error) {
    if (deleted) *deleted = 0;
    if (rows <= 0) {
        return true;
    }
    // The newest row that goes: (time, table's place, rowid) of the rows-th oldest.
    QStringList all;
    for (qsizetype i = 0; i < kTables.size(); ++i) {
        all << QStringLiteral("SELECT time, %1 AS place, rowid AS id FROM %2").arg(i).arg(kTables[i]);
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT time, place, id FROM (%1) ORDER BY time, place, id LIMIT 1 OFFSET ?")
                      .arg(all.join(QStringLiteral(" UNION ALL "))));
    query.addBindValue(rows - 1);
    if (!query.exec()) {
        return refused(query.lastError(), error);
    }
    if (!query.next()) {
        // Fewer rows than asked for: the caller counts them first, so this is only a stale count.
        return !query.lastError().isValid() || refused(query.lastError(), error);
    }
    const qint64 time = query.value(0).toLongLong();
    const qsizetype place = query.value(1).toInt();
    const qint64 id = query.value(2).toLongLong();
    query.finish();
    if (!db.transaction()) {
        return refused(db.lastError(), error);
    }
    qint64 gone = 0;
    for (qsizetype i = 0; i < kTables.size(); ++i) {
        const QString where = i < place    ? QStringLiteral("time <= ?")
                              : i > place ? QStringLiteral("time < ?")
                                          : QStringLiteral("time < ? OR (time = ? AND rowid <= ?)");
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kTables[i], where));
        query.addBindValue(time);
        if (i == place) {
            query.addBindValue(time);
            query.addBindValue(id);
        }
        if (!query.exec()) {
            const QSqlError why = query.lastError();
            db.rollback();
            return refused(why, error);
        }
        gone += query.numRowsAffected();
    }
    if (!db.commit()) {
        const QSqlError why = db.lastError();
        db.rollback();
        return refused(why, error);
    }
    if (deleted) *deleted = gone;
    if (cut) *cut = time;
    return true;
}

qint64 historyRowCount(QSqlDatabase& db, QString* error) {
    QSqlQuery query(db);
    qint64 rows = 0;
    for (const QString& table : kTables) {
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !query.next()) {
            refused(query.lastError(), error);
            return -1;
        }
        rows += query.value(0).toLongLong();
    }
    return rows;
}

qint64 historyBytes(QSqlDatabase& db, bool used) {
    const QVariant pages = scalar(db, QStringLiteral("PRAGMA page_count"));
    const QVariant size = scalar(db, QStringLiteral("PRAGMA page_size"));
    const QVariant free = used ? scalar(db, QStringLiteral("PRAGMA freelist_count")) : QVariant(0);
    if (!pages.isValid() || !size.isValid() || !free.isValid()) {
        return -1;
    }
    return (pages.toLongLong() - free.toLongLong()) * size.toLongLong();
}

bool compactHistory(QSqlDatabase& db, QString* error) {
    constexpr int kIncremental = 2;
    QSqlQuery query(db);
    bool ok = false;
    if (scalar(db, QStringLiteral("PRAGMA auto_vacuum")).toInt() == kIncremental) {
        // Each step of the pragma frees one page, and Qt's driver takes one step per exec (the pragma
        // has no columns to fetch): one exec per free page.
        const qint64 freePages = scalar(db, QStringLiteral("PRAGMA freelist_count")).toLongLong();
        ok = query.prepare(QStringLiteral("PRAGMA incremental_vacuum"));
        for (qint64 page = 0; ok && page < freePages; ++page) {
            ok = query.exec();
        }
    } else {
        ok = query.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")) && query.exec(QStringLiteral("VACUUM"));
    }
    if (!ok) {
        refused(query.lastError(), error);
    }
    query.finish();
    // In WAL mode the file shrinks only when the pages are checkpointed.
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))) {
        return refused(query.lastError(), error);
    }
    return ok;
}

}  // namespace norr::gui
