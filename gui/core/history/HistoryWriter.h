// The history's one writer. Engine threads hand it log lines, debug lines and player records; each call
// only appends rows to an in-memory queue under a short lock, so no engine thread and no GUI thread ever
// waits on the disk. A thread of its own owns the database connection: it opens the file (creating a
// missing one, setting a damaged one aside, HistoryDatabase), deletes rows past the retention at start
// and once a day, and writes the queue in one transaction per batch: every batchMs, or as soon as
// batchRows rows wait. Outcomes of chores come read already (ChoreOutcomes, by PositionLog) and are
// counted in the day's done chores with the day's dailies alert (DailyDone).
//
// Growth is bounded twice. A position's figures are written at most once a minute unless one of them
// (or the name) changed; a ready report is always written. And when the file passes maxBytes, the
// writer deletes the oldest rows of all tables together, by age, in steps sized by what the rows
// deleted so far freed, until the rows fit in nine tenths of the cap and not many more; it compacts the
// file and says so in a notice and in a log line of position 0. The file's size is looked at once after
// it opens, and after a batch only when the rows written since the last look could have taken it to the
// cap (twice their size in the queue, more than they take on disk), or every 120th batch with rows.
//
// Nothing given is dropped because the database refused it once. A batch the database refuses (a full
// disk, another connection holding the write lock, an I/O error) rolls back and stays at the head of
// the queue; it is tried again after retryFirstMs, then after twice as long each time up to retryMaxMs,
// and a flush tries at once. The first refusal of a run gives a notice with the statement's own error,
// the next success one with how long it lasted and how many rows waited. What waits is bounded: past
// maxQueued rows or maxQueuedBytes the oldest log lines go first (then the oldest rows of any kind, the
// batch being written excepted), and the next notice after a success says exactly how many of each
// kind. At the stop the queue is tried for at most stopWaitMs (the busy wait cut to what is left), and
// what could still not be written is counted in one notice.
//
// Threads: record* on any thread; flush and the destructor on any thread but the writer's own. m_mutex
// guards the queue, the counters and the last figures written; the connection lives on the writer
// thread only.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "CondVar.h"
#include "Mutex.h"
#include "ThreadAnnotations.h"
#include "ZDEngine.h"
#include "history/HistoryRecords.h"

class QSqlDatabase;

namespace norr::gui {

class BatchStatements;  // the writer's prepared inserts (HistoryWriter.cpp)

class HistoryWriter {
public:
    struct Options {
        QString path;             // the database file
        int retentionDays = 30;   // 0: keep everything
        std::size_t batchRows = 200;
        int batchMs = 500;
        // What may wait to be written: hours of five positions' rows (docs/reliability.md has the rate),
        // so a disk that is full for an afternoon loses nothing. A usual row takes 100 to 200 bytes here,
        // so 100,000 of them stay well inside 32 MiB; the bytes bound long lines (one at
        // kLogLineMaxChars takes some 2 KB), in a program that uses several hundred MiB anyway.
        std::size_t maxQueued = 100000;
        std::size_t maxQueuedBytes = std::size_t{32} << 20;
        int retryFirstMs = 1000;
        int retryMaxMs = 30000;
        int stopWaitMs = 2000;
        qint64 maxBytes = qint64{200} << 20;  // the file's cap; 0: none
        // A line for the log (the file was set aside, the disk refused...); called on the writer thread.
        std::function<void(const QString&)> notice;
        // For tests: called in each batch's transaction after its inserts, before the commit; a text
        // fails the batch with that reason, as a refusing database would.
        std::function<QString()> batchFault;
    };

    static constexpr qint64 kFiguresEveryMs = 60 * 1000;

    explicit HistoryWriter(Options options);
    // Writes what is queued, then ends the thread.
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    const QString& path() const { return m_options.path; }

    // A position's log line, kept as oneLogLine makes it, with the chore outcome that the engine's line
    // reports as read once where it came in (PositionLog: classifyEngineLine); none for the program's
    // and the browser's lines.
    void recordLog(int position, const QString& text, LogOrigin origin, std::optional<ChoreOutcome> outcome);
    // The chore outcome of an engine line that is not kept itself (a debug line), with that line.
    void recordOutcome(int position, const ChoreOutcome& outcome, const QString& text);
    // The player's figures from a ready report (`ready`) or a player update; the name as
    // keptPlayerName keeps it. An update within kFiguresEveryMs of the position's last written row
    // that changes nothing is left out.
    void recordFigures(int position, const ZDEng::PlayerInfo& player, bool ready);
    // The position's dailies alert was given today (DailyDone).
    void recordDailiesAlert(int position);

    // Returns once every row queued before the call is committed (or given up), or once the write it
    // asks for at once was refused. For tests and for readers that must see the latest rows; never
    // called from an engine callback.
    void flush();

private:
    static constexpr std::size_t kKinds = std::variant_size_v<HistoryRecord>;
    using KindCounts = std::array<unsigned long long, kKinds>;
    struct Queued {
        unsigned long long serial;  // the row's place in the order of queueing
        std::size_t bytes;          // about what it holds in memory
        HistoryRecord record;
    };

    void enqueue(HistoryRecord first, std::optional<HistoryRecord> second = std::nullopt) EXCLUDES(m_mutex);
    void push(HistoryRecord record) REQUIRES(m_mutex);
    // Drops the oldest rows while more wait than the options allow (see the class comment).
    void keepQueueBounded() REQUIRES(m_mutex);
    void run();
    // On the writer thread: writes the queue in transactions until it is empty; the first refusal's
    // text, or empty when all was written. `written` counts the rows, `writtenBytes` (if given) their size
    // as the queue counts it.
    QString writeQueue(BatchStatements& statements, std::size_t* written, std::size_t* writtenBytes = nullptr)
        EXCLUDES(m_mutex);
    // On the writer thread, at the stop: the bounded last tries, then the count of what is left.
    void finish(BatchStatements* statements, QString lastError) EXCLUDES(m_mutex);
    // The rows dropped since the last notice, as a notice (empty when none), and the count reset.
    QString droppedNotice() EXCLUDES(m_mutex);
    // Whether `record` is worth a row; remembers it when it is.
    bool takeFigures(const FigureRecord& record) EXCLUDES(m_mutex);
    // On the writer thread: the notice to the options' sink and, as the next row, into the history.
    void tell(const QString& text, bool record) EXCLUDES(m_mutex);

    const Options m_options;
    Mutex m_mutex;
    CondVar m_wake;     // the writer: a full batch, a flush, the stop
    CondVar m_written;  // flush(): a batch was committed
    std::deque<Queued> m_queue GUARDED_BY(m_mutex);  // oldest first
    std::size_t m_queueBytes GUARDED_BY(m_mutex) = 0;
    std::size_t m_inFlight GUARDED_BY(m_mutex) = 0;         // the head rows the writer is writing
    unsigned long long m_serial GUARDED_BY(m_mutex) = 0;    // rows ever queued
    unsigned long long m_refusals GUARDED_BY(m_mutex) = 0;  // batches the database refused
    KindCounts m_dropped GUARDED_BY(m_mutex) = {};          // per kind, since the last notice
    bool m_flushAsked GUARDED_BY(m_mutex) = false;
    bool m_stop GUARDED_BY(m_mutex) = false;
    bool m_closed GUARDED_BY(m_mutex) = false;  // no database this run: rows are refused
    std::map<int, FigureRecord> m_lastFigures GUARDED_BY(m_mutex);  // per position, the last row queued
    QSqlDatabase* m_db = nullptr;  // the writer thread's connection, while it runs
    std::thread m_thread;
};

}  // namespace norr::gui
