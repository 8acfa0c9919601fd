#include "history/HistoryWriter.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <type_traits>

#include "Clock.h"
#include "history/ChoreOutcomes.h"
#include "history/DailyDone.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryTime.h"
#include "history/LogText.h"
#include "platform/ThreadName.h"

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

bool sameFigures(const FigureRecord& a, const FigureRecord& b) {
    auto values = [](const FigureRecord& r) {
        return std::tie(r.name, r.level, r.gold, r.exp, r.maxExp, r.stamina, r.hp, r.maxHp, r.point, r.strategy,
                        r.population, r.waterCrystal);
    };
    return values(a) == values(b);
}

struct CapOutcome {
    QString notice;  // empty: the file was under the cap
    bool pruned = false;
    qint64 bytes = -1;  // the file's size as measured, when nothing was deleted; -1: unknown
};

// Between two looks at the file's size: it is looked at again once the rows written since could have
// taken the file to the cap, counted as twice their size in the queue (a text's UTF-8 on disk is at most
// one and a half times its UTF-16 in the queue, and the queue counts the whole record besides), and
// after this many batches with rows whatever their size.
constexpr int kBatchesPerSizeCheck = 120;
constexpr qint64 kGrowthSafety = 2;

// Keeps the file under `maxBytes` (see the class comment).
CapOutcome keepUnderCap(QSqlDatabase& db, qint64 maxBytes, const QString& name) {
    constexpr int kMaxSteps = 30;
    const qint64 size = historyBytes(db, false);
    if (size <= maxBytes) {
        return {{}, false, size};
    }
    const qint64 target = maxBytes / 10 * 9;
    const qint64 pageBytes = [&db] {
        QSqlQuery query(db);  // gone before the compaction, which no open statement may see
        return query.exec(QStringLiteral("PRAGMA page_size")) && query.next() ? query.value(0).toLongLong() : 4096;
    }();
    QString error;
    const qint64 start = historyBytes(db, true);
    qint64 used = start;
    qint64 deleted = 0;
    qint64 cut = 0;
    for (int step = 0; step < kMaxSteps && used > target; ++step) {
        const qint64 rows = historyRowCount(db, &error);
        if (rows <= 0) {
            break;
        }
        // What a row frees: at first the average row's, and only half the excess is aimed at (the oldest
        // rows may be longer than the rest); from then on what the rows deleted so far, the oldest,
        // freed. A page more, since a page is freed only when its last row goes.
        const bool measured = deleted > 0 && start > used;
        const double perRow = measured ? double(start - used) / double(deleted) : double(used) / double(rows);
        const double excess = double(used - target) * (measured ? 1.0 : 0.5) + double(pageBytes);
        const qint64 want = std::clamp<qint64>(static_cast<qint64>(std::ceil(excess / perRow)), 1, rows);
        qint64 gone = 0;
        if (!pruneOldestRows(db, want, &gone, &cut, &error) || gone == 0) {
            break;
        }
        deleted += gone;
        used = historyBytes(db, true);
        if (used < 0) {
            break;
        }
    }
    if (deleted == 0) {
        return {QStringLiteral("history: %1 is past its cap of %2 MB, but no rows could be deleted (%3)")
                    .arg(name)
                    .arg(maxBytes >> 20)
                    .arg(error.isEmpty() ? QStringLiteral("no rows") : error),
                false, size};
    }
    QString text = QStringLiteral("history: %1 passed its cap of %2 MB; %3 rows older than %4 were deleted")
                       .arg(name)
                       .arg(maxBytes >> 20)
                       .arg(deleted)
                       .arg(formatHistoryTime(cut));
    if (!compactHistory(db, &error)) {
        text += QStringLiteral(" (the file could not be compacted: %1)").arg(error);
    }
    return {text, true};
}

// About what a row holds in memory: the record and its texts' characters.
std::size_t rowBytes(const HistoryRecord& record) {
    const auto texts = std::visit(
        [](const auto& r) -> qsizetype {
            using Row = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<Row, FigureRecord>) {
                return r.name.size();
            } else if constexpr (std::is_same_v<Row, OutcomeRecord>) {
                return r.chore.size() + r.text.size();
            } else if constexpr (std::is_same_v<Row, LogRecord>) {
                return r.text.size();
            } else {
                return 0;
            }
        },
        record);
    return sizeof(HistoryRecord) + static_cast<std::size_t>(texts) * sizeof(QChar);
}

// "6 log lines, 3 outcomes": the kinds with a count.
QString kindCounts(const std::array<unsigned long long, std::variant_size_v<HistoryRecord>>& counts) {
    QStringList parts;
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        if (counts[kind] > 0) {
            parts << QStringLiteral("%1 %2").arg(counts[kind]).arg(QLatin1String(kHistoryRecordKinds[kind]));
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The most rows one transaction writes: a long queue after a refusal goes in several.
constexpr std::size_t kRowsPerTransaction = 2000;

// Writes one batch in one transaction; the refusal's text (the statement's own error), or empty.
QString writeBatch(QSqlDatabase& db, BatchStatements& statements, const std::vector<HistoryRecord>& batch,
                   const std::function<QString()>& fault);

}  // namespace

// The prepared inserts of one connection.
class BatchStatements {
public:
    explicit BatchStatements(QSqlDatabase& db) : m_log(db), m_figures(db), m_outcome(db), m_daily(db, dayKeyOf(historyNow())) {
        m_log.prepare(QStringLiteral("INSERT INTO log_lines (time, position, text, origin) VALUES (?, ?, ?, ?)"));
        m_figures.prepare(QStringLiteral(
            "INSERT INTO figures (time, position, name, level, gold, exp, max_exp, stamina, hp, max_hp, point,"
            " strategy, population, water_crystal, ready) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_outcome.prepare(
            QStringLiteral("INSERT INTO outcomes (time, position, chore, success, text) VALUES (?, ?, ?, ?, ?)"));
    }

    // Each: empty, or why the row was refused.
    QString write(const LogRecord& r) { return run(m_log, {r.time, r.position, r.text, static_cast<int>(r.origin)}); }
    QString write(const FigureRecord& r) {
        return run(m_figures, {r.time, r.position, r.name, r.level, r.gold, r.exp, r.maxExp, r.stamina, r.hp,
                               r.maxHp, r.point, r.strategy, r.population, r.waterCrystal, r.ready ? 1 : 0});
    }
    QString write(const OutcomeRecord& r) {
        if (QString error = run(m_outcome, {r.time, r.position, r.chore, static_cast<int>(r.result), r.text}); !error.isEmpty()) {
            return error;
        }
        return m_daily.count(r);
    }
    QString write(const DailyAlertRecord& r) { return m_daily.write(r); }

private:
    static QString run(QSqlQuery& query, std::initializer_list<QVariant> values) { return runStatement(query, values); }

    QSqlQuery m_log, m_figures, m_outcome;
    DailyDoneStatements m_daily;
};

namespace {

QString writeBatch(QSqlDatabase& db, BatchStatements& statements, const std::vector<HistoryRecord>& batch,
                   const std::function<QString()>& fault) {
    auto refused = [&db](QString error, const char* fallback) {
        db.rollback();
        return error.trimmed().isEmpty() ? QString::fromLatin1(fallback) : error;
    };
    if (!db.transaction()) {
        return refused(db.lastError().text(), "no transaction could be begun");
    }
    for (const HistoryRecord& record : batch) {
        QString error = std::visit([&](const auto& r) { return statements.write(r); }, record);
        if (!error.isEmpty()) {
            return refused(error, "");
        }
    }
    if (fault) {
        if (QString error = fault(); !error.isEmpty()) {
            return refused(error, "");
        }
    }
    if (!db.commit()) {
        return refused(db.lastError().text(), "the commit was refused");
    }
    return {};
}

}  // namespace

HistoryWriter::HistoryWriter(Options options) : m_options(std::move(options)) {
    m_thread = std::thread([this] {
        nameThisThread("history");
        run();
    });
}

HistoryWriter::~HistoryWriter() {
    {
        MutexLock hold(m_mutex);
        m_stop = true;
    }
    m_wake.notifyOne();
    m_thread.join();
}

void HistoryWriter::recordLog(int position, const QString& given, LogOrigin origin, std::optional<ChoreOutcome> outcome) {
    const QString text = oneLogLine(given);
    const qint64 now = historyNow();
    std::optional<HistoryRecord> read;
    if (outcome) {
        read = OutcomeRecord{now, position, std::move(outcome->chore), outcome->result, text};
    }
    enqueue(LogRecord{now, position, text, origin}, std::move(read));
}

void HistoryWriter::recordOutcome(int position, const ChoreOutcome& outcome, const QString& text) {
    enqueue(OutcomeRecord{historyNow(), position, outcome.chore, outcome.result, text});
}

void HistoryWriter::recordDailiesAlert(int position) { enqueue(DailyAlertRecord{historyNow(), position}); }

void HistoryWriter::recordFigures(int position, const ZDEng::PlayerInfo& player, bool ready) {
    FigureRecord record = figuresOf(position, player, ready);
    if (takeFigures(record)) {
        enqueue(std::move(record));
    }
}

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

void HistoryWriter::tell(const QString& text, bool record) {
    if (m_options.notice) {
        m_options.notice(text);
    }
    if (record) {
        MutexLock hold(m_mutex);
        push(LogRecord{historyNow(), 0, text, LogOrigin::Program});
    }
}

void HistoryWriter::push(HistoryRecord record) {
    const std::size_t bytes = rowBytes(record);
    m_queue.push_back(Queued{m_serial++, bytes, std::move(record)});
    m_queueBytes += bytes;
    keepQueueBounded();
}

void HistoryWriter::keepQueueBounded() {
    while (m_queue.size() > m_options.maxQueued || m_queueBytes > m_options.maxQueuedBytes) {
        const auto from = m_queue.begin() + static_cast<std::ptrdiff_t>(m_inFlight);
        auto oldest = std::find_if(from, m_queue.end(),
                                   [](const Queued& q) { return std::holds_alternative<LogRecord>(q.record); });
        if (oldest == m_queue.end()) {
            oldest = from;  // no log line waits: the oldest row of any kind
        }
        if (oldest == m_queue.end()) {
            return;  // only the batch being written: it leaves the queue when it is
        }
        ++m_dropped[oldest->record.index()];
        m_queueBytes -= oldest->bytes;
        m_queue.erase(oldest);
    }
}

void HistoryWriter::enqueue(HistoryRecord first, std::optional<HistoryRecord> second) {
    bool wake = false;
    {
        MutexLock hold(m_mutex);
        if (m_closed) {
            return;
        }
        push(std::move(first));
        if (second) push(std::move(*second));
        wake = m_queue.size() >= m_options.batchRows;
    }
    if (wake) {
        m_wake.notifyOne();
    }
}

void HistoryWriter::flush() {
    MutexLock hold(m_mutex);
    const unsigned long long target = m_serial;
    const unsigned long long refusals = m_refusals;
    m_flushAsked = true;
    m_wake.notifyOne();
    while (!m_closed && m_refusals == refusals && !m_queue.empty() && m_queue.front().serial < target) {
        m_written.wait(m_mutex);
    }
}

QString HistoryWriter::droppedNotice() {
    KindCounts dropped;
    {
        MutexLock hold(m_mutex);
        dropped = m_dropped;
        m_dropped = {};
    }
    const QString counts = kindCounts(dropped);
    if (counts.isEmpty()) {
        return {};
    }
    return QStringLiteral("history: more than %1 rows or %2 MiB waited to be written; the oldest were not kept: %3")
        .arg(m_options.maxQueued)
        .arg(m_options.maxQueuedBytes >> 20)
        .arg(counts);
}

QString HistoryWriter::writeQueue(BatchStatements& statements, std::size_t* written, std::size_t* writtenBytes) {
    *written = 0;
    std::size_t bytes = 0;
    if (!writtenBytes) writtenBytes = &bytes;
    *writtenBytes = 0;
    for (;;) {
        std::vector<HistoryRecord> batch;
        {
            MutexLock hold(m_mutex);
            if (m_queue.empty()) {
                return {};
            }
            m_inFlight = std::min(m_queue.size(), kRowsPerTransaction);
            batch.reserve(m_inFlight);
            for (std::size_t i = 0; i < m_inFlight; ++i) batch.push_back(m_queue[i].record);
        }
        const QString error = writeBatch(*m_db, statements, batch, m_options.batchFault);
        {
            MutexLock hold(m_mutex);
            if (error.isEmpty()) {
                for (std::size_t i = 0; i < m_inFlight; ++i) {
                    m_queueBytes -= m_queue.front().bytes;
                    *writtenBytes += m_queue.front().bytes;
                    m_queue.pop_front();
                }
                *written += m_inFlight;
            } else {
                ++m_refusals;
            }
            m_inFlight = 0;
            // Rows that waited while the batch was written may be past the bounds now.
            keepQueueBounded();
        }
        m_written.notifyAll();
        if (!error.isEmpty()) {
            return error;
        }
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
        m_queue.clear();
        m_queueBytes = 0;
        m_written.notifyAll();
        // The thread stays until the stop, so the destructor and flush keep one simple shape.
    } else if (!opening.isEmpty()) {
        // The set-aside file is part of the story the history tells: its first line.
        MutexLock hold(m_mutex);
        HistoryRecord first = LogRecord{historyNow(), 0, opening, LogOrigin::Program};
        const std::size_t bytes = rowBytes(first);
        m_queue.push_front(Queued{0, bytes, std::move(first)});
        m_queueBytes += bytes;
    }

    QSqlDatabase& db = connection.db();
    m_db = &db;
    std::optional<BatchStatements> statements;
    if (open) statements.emplace(db);
    qint64 prunedDay = -1;
    bool sizeChecked = false;  // the cap was looked at since the file opened
    qint64 checkedBytes = -1;  // the file's size at the last look; -1: look after the next batch
    std::size_t grownBytes = 0;  // the rows written since, as counted in the queue
    int batchesSinceCheck = 0;
    bool capStuck = false;     // past the cap with nothing to delete, and the notice is out
    // A run of refusals: when it began (tick count), the next try and the wait before the one after.
    bool refusing = false;
    std::uint32_t refusedSince = 0;
    auto retryAt = std::chrono::steady_clock::now();
    int retryMs = m_options.retryFirstMs;
    QString lastError;

    for (;;) {
        bool stopping = false;
        {
            MutexLock hold(m_mutex);
            const auto deadline =
                refusing ? retryAt : std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.batchMs);
            while (!(m_stop || m_flushAsked || (!refusing && m_queue.size() >= m_options.batchRows)) &&
                   m_wake.waitUntil(m_mutex, deadline)) {
            }
            m_flushAsked = false;
            stopping = m_stop;
        }
        if (stopping) {
            break;
        }
        if (!open) {
            continue;
        }
        const qint64 now = historyNow();
        if (m_options.retentionDays > 0 && startOfLocalDay(now) != prunedDay) {
            prunedDay = startOfLocalDay(now);
            QString error;
            if (!pruneHistory(db, now - m_options.retentionDays * kMsPerDay, nullptr, &error)) {
                notice(QStringLiteral("history: old rows could not be deleted (%1)").arg(error));
            }
        }
        std::size_t written = 0;
        std::size_t writtenBytes = 0;
        const QString error = writeQueue(*statements, &written, &writtenBytes);
        grownBytes += writtenBytes;
        if (!error.isEmpty()) {
            lastError = error;
            if (!refusing) {
                refusing = true;
                refusedSince = norr::tickCount();
                retryMs = m_options.retryFirstMs;
                std::size_t waiting = 0;
                {
                    MutexLock hold(m_mutex);
                    waiting = m_queue.size();
                }
                notice(QStringLiteral("history: %1 rows could not be written (%2); they are kept and tried again")
                           .arg(waiting)
                           .arg(error));
            } else {
                retryMs = std::min(retryMs * 2, m_options.retryMaxMs);
            }
            retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(retryMs);
            continue;
        }
        if (refusing) {
            refusing = false;
            notice(QStringLiteral("history: rows are written again after %1 s; %2 rows that waited were stored")
                       .arg(norr::elapsedSince(refusedSince) / 1000)
                       .arg(written));
        }
        if (const QString dropped = droppedNotice(); !dropped.isEmpty()) {
            notice(dropped);
        }
        if (written > 0) ++batchesSinceCheck;
        const bool mayBePast =
            checkedBytes < 0 || checkedBytes + kGrowthSafety * static_cast<qint64>(grownBytes) > m_options.maxBytes;
        if (m_options.maxBytes > 0 &&
            (!sizeChecked || (written > 0 && (mayBePast || batchesSinceCheck >= kBatchesPerSizeCheck)))) {
            sizeChecked = true;
            grownBytes = 0;
            batchesSinceCheck = 0;
            const CapOutcome capped = keepUnderCap(db, m_options.maxBytes, QFileInfo(m_options.path).fileName());
            checkedBytes = capped.pruned ? -1 : capped.bytes;
            if (!capped.notice.isEmpty() && (capped.pruned || !capStuck)) {
                tell(capped.notice, capped.pruned);
            }
            capStuck = !capped.notice.isEmpty() && !capped.pruned;
        }
    }
    finish(open ? &*statements : nullptr, lastError);
    m_db = nullptr;
}

void HistoryWriter::finish(BatchStatements* statements, QString lastError) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.stopWaitMs);
    for (int attempt = 0; statements; ++attempt) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (attempt > 0 && left.count() <= 0) {
            break;
        }
        // Each statement waits for another connection's lock at most what is left of the stop's time.
        QSqlQuery(*m_db).exec(
            QStringLiteral("PRAGMA busy_timeout = %1").arg(std::clamp<qint64>(left.count(), 1, kHistoryBusyMs)));
        std::size_t written = 0;
        const QString error = writeQueue(*statements, &written);
        if (error.isEmpty()) {
            lastError.clear();
            break;
        }
        lastError = error;
        std::this_thread::sleep_for(std::min(left, milliseconds(50)));
    }
    KindCounts unwritten = {};
    std::size_t rows = 0;
    {
        MutexLock hold(m_mutex);
        for (const Queued& q : m_queue) ++unwritten[q.record.index()];
        rows = m_queue.size();
        m_queue.clear();
        m_queueBytes = 0;
        m_closed = true;
    }
    m_written.notifyAll();
    if (const QString dropped = droppedNotice(); !dropped.isEmpty() && m_options.notice) {
        m_options.notice(dropped);
    }
    if (rows > 0 && m_options.notice) {
        m_options.notice(QStringLiteral("history: at the stop %1 rows could not be written (%2): %3")
                             .arg(rows)
                             .arg(lastError.isEmpty() ? QStringLiteral("no database") : lastError)
                             .arg(kindCounts(unwritten)));
    }
}

}  // namespace norr::gui
