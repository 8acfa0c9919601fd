/*
 * Turns record calls from other threads into database rows. The calls build records, add the chore
 * outcome a line reports, and append them through enqueue; run(), on the writer's thread, swaps
 * the whole queue out under m_mutex and works on it without the lock. Each round prunes by age,
 * writes the batch, checks the size cap and reports dropped rows, in that order. flush notes
 * m_queued and waits until m_done reaches it, so a row taken off the queue must be counted in
 * m_done whether it was written or not.
 */
#include "history/HistoryWriter.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <tuple>

#include "history/ChoreOutcomes.h"
#include "history/DailyDone.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryTime.h"
#include "history/LogText.h"

namespace norr::gui {
namespace {

FigureRecord figuresOf(int position, const ZDEng::PlayerInfo& player, bool ready) {
    FigureRecord r;
    r.time = historyNow();
    r.position = position;
    // The character's name comes from the game client, in UTF-8.
    r.name = keptPlayerName(QString::fromStdString(player.nickName));
    r.level = player.grades;
    r.gold = player.gold;
    r.exp = player.exp;
    r.maxExp = player.maxExp;
    r.stamina = player.weary;
    r.hp = player.hp;
    r.maxHp = player.maxHP;
    r.point = player.point;
    r.strategy = player.strategy;
    r.population = player.poputlation;
    r.waterCrystal = player.waterCrystal;
    r.ready = ready;
    return r;
}

// Leaves out time, position and ready: a later report of the same values is no change, and
// takeFigures compares rows of one position only and lets ready rows through before it asks.
bool sameFigures(const FigureRecord& a, const FigureRecord& b) {
    auto values = [](const FigureRecord& r) {
        return std::tie(r.name, r.level, r.gold, r.exp, r.maxExp, r.stamina, r.hp, r.maxHp, r.point, r.strategy,
                        r.population, r.waterCrystal);
    };
    return values(a) == values(b);
}

// Of each table, the time of the first row a tenth of the way in or later (by rowid, which grows with
// the time) that is newer than the table's oldest row; the latest of them, so a step deletes a tenth of
// one table at least, and never nothing. Nullopt when every table's rows share one time.
std::optional<qint64> tenthCutoff(QSqlDatabase& db) {
    std::optional<qint64> cutoff;
    QSqlQuery query(db);
    for (const char* table : {"log_lines", "figures", "outcomes"}) {
        // With rowids 1 to 1001 the inner query gives 1 + 1000 / 10 = 101, so the search starts at
        // row 102. If that row still has the oldest row's time, the first later one is taken, as a
        // delete of everything older than the oldest time would remove nothing.
        const QString sql = QStringLiteral(
            "SELECT time FROM %1 WHERE rowid > (SELECT MIN(rowid) + (MAX(rowid) - MIN(rowid)) / 10 FROM %1)"
            " AND time > (SELECT time FROM %1 ORDER BY rowid LIMIT 1) ORDER BY rowid LIMIT 1").arg(QLatin1String(table));
        if (query.exec(sql) && query.next()) {
            cutoff = std::max(cutoff.value_or(query.value(0).toLongLong()), query.value(0).toLongLong());
        }
    }
    return cutoff;
}

// Gives run() three cases: no notice, rows deleted, or past the cap with nothing deleted. The last
// has a notice but `pruned` false, and is reported once rather than after each batch.
struct CapOutcome {
    QString notice;  // empty: the file was under the cap
    bool pruned = false;
};

// Keeps the file under `maxBytes` (see the class comment).
CapOutcome keepUnderCap(QSqlDatabase& db, qint64 maxBytes, const QString& name) {
    constexpr int kMaxSteps = 20;
    // Free pages count here, as the cap is about the file's size. An unknown size (-1) passes as
    // under the cap.
    if (historyBytes(db, false) <= maxBytes) {
        return {};
    }
    // A cap of 200 MB gives a target of 160 MB, which leaves room to grow before the next cleanup.
    // The loop measures used pages, because deleted rows only free pages inside the file; the file
    // itself shrinks in compactHistory.
    const qint64 target = maxBytes / 5 * 4;
    qint64 deleted = 0;
    qint64 before = 0;
    for (int step = 0; step < kMaxSteps && historyBytes(db, true) > target; ++step) {
        const std::optional<qint64> cutoff = tenthCutoff(db);
        qint64 rows = 0;
        // What earlier steps deleted still counts when a later one fails, and is compacted and
        // reported below.
        if (!cutoff || !pruneHistory(db, *cutoff, &rows) || rows == 0) {
            break;
        }
        deleted += rows;
        before = *cutoff;
    }
    if (deleted == 0) {
        return {QStringLiteral("history: %1 is past its cap of %2 MB, but no rows could be deleted (%3)")
                    .arg(name)
                    .arg(maxBytes >> 20)
                    .arg(db.lastError().text()),
                false};
    }
    const bool compacted = compactHistory(db);
    QString text = QStringLiteral("history: %1 passed its cap of %2 MB; %3 rows older than %4 were deleted")
                       .arg(name)
                       .arg(maxBytes >> 20)
                       .arg(deleted)
                       .arg(formatHistoryTime(before));
    if (!compacted) {
        text += QStringLiteral(" (the file could not be compacted: %1)").arg(db.lastError().text());
    }
    return {text, true};
}

std::optional<HistoryRecord> outcomeOf(int position, qint64 time, EngineLine kind, const QString& text) {
    const auto outcome = classifyEngineLine(kind, text);
    if (!outcome) {
        return std::nullopt;
    }
    return OutcomeRecord{time, position, outcome->chore, outcome->result, text};
}

// The prepared inserts of one connection.
class BatchStatements {
public:
    // Preparing needs the tables to exist, so run() builds this only after the open succeeded, and
    // then reuses it for each batch.
    explicit BatchStatements(QSqlDatabase& db) : m_log(db), m_figures(db), m_outcome(db), m_daily(db, dayKeyOf(historyNow())) {
        m_log.prepare(QStringLiteral("INSERT INTO log_lines (time, position, text) VALUES (?, ?, ?)"));
        m_figures.prepare(QStringLiteral(
            "INSERT INTO figures (time, position, name, level, gold, exp, max_exp, stamina, hp, max_hp, point,"
            " strategy, population, water_crystal, ready) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_outcome.prepare(
            QStringLiteral("INSERT INTO outcomes (time, position, chore, success, text) VALUES (?, ?, ?, ?, ?)"));
    }

    bool write(const LogRecord& r) { return run(m_log, {r.time, r.position, r.text}); }
    bool write(const FigureRecord& r) {
        return run(m_figures, {r.time, r.position, r.name, r.level, r.gold, r.exp, r.maxExp, r.stamina, r.hp,
                               r.maxHp, r.point, r.strategy, r.population, r.waterCrystal, r.ready ? 1 : 0});
    }
    bool write(const OutcomeRecord& r) {
        // The day's count is touched only once the outcome row went in; if either fails,
        // writeBatch rolls the whole batch back.
        return run(m_outcome, {r.time, r.position, r.chore, static_cast<int>(r.result), r.text}) && m_daily.count(r);
    }
    bool write(const DailyAlertRecord& r) { return m_daily.write(r); }

private:
    // Binds by position, so the values must come in the column order of the prepared statement.
    static bool run(QSqlQuery& query, std::initializer_list<QVariant> values) {
        int i = 0;
        for (const QVariant& value : values) {
            query.bindValue(i++, value);
        }
        return query.exec();
    }

    QSqlQuery m_log, m_figures, m_outcome;
    DailyDoneStatements m_daily;
};

// Writes one batch in one transaction; the error text, or empty on success.
QString writeBatch(QSqlDatabase& db, BatchStatements& statements, const std::vector<HistoryRecord>& batch) {
    if (!db.transaction()) {
        return db.lastError().text();
    }
    for (const HistoryRecord& record : batch) {
        const bool ok = std::visit([&](const auto& r) { return statements.write(r); }, record);
        if (!ok) {
            // Read before the rollback, which may replace the connection's last error.
            const QString error = db.lastError().text();
            db.rollback();
            // Empty means success to run(), so a failure without a text is given one.
            return error.isEmpty() ? QStringLiteral("insert refused") : error;
        }
    }
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        return error;
    }
    return {};
}

}  // namespace

HistoryWriter::HistoryWriter(Options options) : m_options(std::move(options)) {
    m_thread = std::thread([this] { run(); });
}

// Setting m_stop under the lock keeps the wake-up from falling between the writer's check and its
// wait. The join lasts until run() has emptied the queue.
HistoryWriter::~HistoryWriter() {
    {
        MutexLock hold(m_mutex);
        m_stop = true;
    }
    m_wake.notifyOne();
    m_thread.join();
}

void HistoryWriter::recordLog(int position, const QString& given) {
    const QString text = oneLogLine(given);
    // One clock reading serves both rows, so an outcome carries the time of its log line. With a
    // single slot left in the queue, the line is kept and the outcome dropped.
    const qint64 now = historyNow();
    enqueue(LogRecord{now, position, text}, outcomeOf(position, now, EngineLine::Log, text));
}

void HistoryWriter::recordDebug(int position, const QString& text) {
    if (auto outcome = outcomeOf(position, historyNow(), EngineLine::Debug, text)) {
        enqueue(std::move(*outcome));
    }
}

void HistoryWriter::recordDailiesAlert(int position) { enqueue(DailyAlertRecord{historyNow(), position}); }

void HistoryWriter::recordFigures(int position, const ZDEng::PlayerInfo& player, bool ready) {
    FigureRecord record = figuresOf(position, player, ready);
    if (takeFigures(record)) {
        enqueue(std::move(record));
    }
}

// Decides and remembers under one lock, so two threads reporting one position cannot both pass as
// first. After a row at 0 s, the same figures at 30 s are left out and do not move the remembered
// time, so those at 60 s are due.
bool HistoryWriter::takeFigures(const FigureRecord& record) {
    MutexLock hold(m_mutex);
    const auto last = m_lastFigures.find(record.position);
    // A clock set back counts as a minute gone.
    const bool due = last == m_lastFigures.end() || record.ready || !sameFigures(record, last->second) ||
                     record.time - last->second.time >= kFiguresEveryMs || record.time < last->second.time;
    if (due) {
        m_lastFigures[record.position] = record;
    }
    return due;
}

// Calls the sink before taking m_mutex, so the sink may record lines itself. The row skips the
// maxQueued check but counts in m_queued, as run() will count it in m_done.
void HistoryWriter::tell(const QString& text, bool record) {
    if (m_options.notice) {
        m_options.notice(text);
    }
    if (record) {
        MutexLock hold(m_mutex);
        m_queue.push_back(LogRecord{historyNow(), 0, text});
        ++m_queued;
    }
}

void HistoryWriter::enqueue(HistoryRecord first, std::optional<HistoryRecord> second) {
    bool wake = false;
    {
        MutexLock hold(m_mutex);
        if (m_closed) {
            return;
        }
        for (auto* record : {&first, second ? &*second : nullptr}) {
            if (!record) continue;
            // Dropped rows stay out of m_queued; otherwise flush would wait for rows that never
            // reach a batch.
            if (m_queue.size() >= m_options.maxQueued) {
                ++m_dropped;
                continue;
            }
            m_queue.push_back(std::move(*record));
            ++m_queued;
        }
        // Below batchRows no wake-up is needed: the writer's own deadline picks the rows up.
        wake = m_queue.size() >= m_options.batchRows;
    }
    if (wake) {
        m_wake.notifyOne();
    }
}

void HistoryWriter::flush() {
    MutexLock hold(m_mutex);
    // Fixed here, so rows queued later do not prolong the wait. With a target of 120 and m_done at
    // 100, a batch of 50 brings it to 150 and ends the wait.
    const unsigned long long target = m_queued;
    m_flushAsked = true;
    m_wake.notifyOne();
    while (m_done < target) {
        m_written.wait(m_mutex);
    }
}

void HistoryWriter::run() {
    auto notice = [this](const QString& text) {
        if (m_options.notice) m_options.notice(text);
    };
    HistoryConnection connection(QStringLiteral("writer"));
    QString opening;
    const bool open = openHistoryForWriting(connection, m_options.path, historyNow(), opening);
    if (!opening.isEmpty()) {
        notice(opening);
    }
    if (!open) {
        MutexLock hold(m_mutex);
        m_closed = true;
        // Rows queued while the file was being opened are given up, and must count as done so that
        // a flush waiting for them returns.
        m_done += m_queue.size();
        m_queue.clear();
        m_written.notifyAll();
        // The thread stays until the stop, so the destructor and flush keep one simple shape.
    } else if (!opening.isEmpty()) {
        // The set-aside file is part of the story the history tells: its first line.
        MutexLock hold(m_mutex);
        m_queue.insert(m_queue.begin(), LogRecord{historyNow(), 0, opening});
        ++m_queued;
    }

    QSqlDatabase& db = connection.db();
    // Declared after the connection, so the queries are destroyed first; Qt wants them gone before
    // the connection is removed.
    std::optional<BatchStatements> statements;
    if (open) statements.emplace(db);
    // Matches no day, so the first round prunes.
    qint64 prunedDay = -1;
    bool sizeChecked = false;          // the cap was looked at since the file opened
    bool capStuck = false;             // past the cap with nothing to delete, and the notice is out
    bool failing = false;              // a batch failed and the notice is out
    unsigned long long droppedSeen = 0;

    for (;;) {
        std::vector<HistoryRecord> batch;
        bool stopping = false;
        unsigned long long dropped = 0;
        {
            MutexLock hold(m_mutex);
            // Set once before the loop, so a wake-up without a reason to write does not postpone
            // the batch.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.batchMs);
            while (!(m_stop || m_flushAsked || m_queue.size() >= m_options.batchRows) &&
                   m_wake.waitUntil(m_mutex, deadline)) {
            }
            batch.swap(m_queue);
            m_flushAsked = false;
            stopping = m_stop;
            dropped = m_dropped;
        }
        if (open) {
            const qint64 now = historyNow();
            if (m_options.retentionDays > 0 && startOfLocalDay(now) != prunedDay) {
                // Set before the attempt, so a refused delete is tried again the next day, not in
                // each round.
                prunedDay = startOfLocalDay(now);
                if (!pruneHistory(db, now - m_options.retentionDays * kMsPerDay)) {
                    notice(QStringLiteral("history: old rows could not be deleted (%1)").arg(db.lastError().text()));
                }
            }
            if (!batch.empty()) {
                const QString error = writeBatch(db, *statements, batch);
                if (!error.isEmpty() && !failing) {
                    // Once per run of failures: the next batch may well succeed (a full disk freed).
                    notice(QStringLiteral("history: %1 rows could not be written (%2)").arg(batch.size()).arg(error));
                }
                failing = !error.isEmpty();
            }
            if (m_options.maxBytes > 0 && (!batch.empty() || !sizeChecked)) {
                sizeChecked = true;
                const CapOutcome capped = keepUnderCap(db, m_options.maxBytes, QFileInfo(m_options.path).fileName());
                if (!capped.notice.isEmpty() && (capped.pruned || !capStuck)) {
                    tell(capped.notice, capped.pruned);
                }
                // Cleared once the file is under the cap or rows went, so a later stuck spell is
                // reported again.
                capStuck = !capped.notice.isEmpty() && !capped.pruned;
            }
            if (dropped != droppedSeen) {
                // m_dropped is a running total: with 40 reported before and 100 now, the notice
                // says 60.
                notice(QStringLiteral("history: the disk fell behind; %1 rows were not kept").arg(dropped - droppedSeen));
                droppedSeen = dropped;
            }
        }
        {
            MutexLock hold(m_mutex);
            m_done += batch.size();
            // Rows that arrived during the writing, tell's included, get another round. m_closed
            // is set under the same lock as this check, so no row can slip in behind the last
            // batch.
            if (stopping && m_queue.empty()) {
                m_closed = true;
                m_written.notifyAll();
                break;
            }
        }
        m_written.notifyAll();
    }
}

}  // namespace norr::gui
