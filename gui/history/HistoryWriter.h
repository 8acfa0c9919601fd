// The history's one writer. Engine threads hand it log lines, debug lines and player records; each call
// only appends rows to an in-memory queue under a short lock, so no engine thread and no GUI thread ever
// waits on the disk. A thread of its own owns the database connection: it opens the file (creating a
// missing one, setting a damaged one aside, HistoryDatabase), deletes rows past the retention at start
// and once a day, and writes the queue in one transaction per batch: every batchMs, or as soon as
// batchRows rows wait. Outcomes of chores are read from the lines as they come (ChoreOutcomes), and
// counted in the day's done chores with the day's dailies alert (DailyDone).
//
// Growth is bounded twice. A position's figures are written at most once a minute unless one of them
// (or the name) changed; a ready report is always written. And when the file passes maxBytes, the
// writer deletes its oldest rows (all three kinds, older than a moving time, a tenth of the rows at a
// time) until the rows fit in four fifths of the cap, compacts the file, and says so in a notice and in
// a log line of position 0.
//
// When the disk falls behind, the queue stops at maxQueued rows and later rows are dropped (and counted
// in a notice), so a stuck disk cannot eat the memory.
//
// Threads: record* on any thread; flush and the destructor on any thread but the writer's own. m_mutex
// guards the queue, the counters and the last figures written; the connection lives on the writer
// thread only.
#pragma once

#include <QString>
#include <cstddef>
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

namespace norr::gui {

class HistoryWriter {
public:
    struct Options {
        QString path;             // the database file
        int retentionDays = 30;   // 0: keep everything
        std::size_t batchRows = 200;
        int batchMs = 500;
        std::size_t maxQueued = 100000;
        qint64 maxBytes = qint64{200} << 20;  // the file's cap; 0: none
        // A line for the log (the file was set aside, the disk refused...); called on the writer thread.
        std::function<void(const QString&)> notice;
    };

    static constexpr qint64 kFiguresEveryMs = 60 * 1000;

    explicit HistoryWriter(Options options);
    // Writes what is queued, then ends the thread.
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    const QString& path() const { return m_options.path; }

    // A position's log line (converted from GBK), and the chore outcome it may report; kept as
    // oneLogLine makes it.
    void recordLog(int position, const QString& text);
    // A position's debug line: kept only for the chore outcome it may report.
    void recordDebug(int position, const QString& text);
    // The player's figures from a ready report (`ready`) or a player update; the name as
    // keptPlayerName keeps it. An update within kFiguresEveryMs of the position's last written row
    // that changes nothing is left out.
    void recordFigures(int position, const ZDEng::PlayerInfo& player, bool ready);
    // The position's dailies alert was given today (DailyDone).
    void recordDailiesAlert(int position);

    // Returns once every row queued before the call is committed (or given up). For tests and for
    // readers that must see the latest rows; never called from an engine callback.
    void flush();

private:
    void enqueue(HistoryRecord first, std::optional<HistoryRecord> second = std::nullopt) EXCLUDES(m_mutex);
    void run();
    // Whether `record` is worth a row; remembers it when it is.
    bool takeFigures(const FigureRecord& record) EXCLUDES(m_mutex);
    // On the writer thread: the notice to the options' sink and, as the next row, into the history.
    void tell(const QString& text, bool record) EXCLUDES(m_mutex);

    const Options m_options;
    Mutex m_mutex;
    CondVar m_wake;     // the writer: a full batch, a flush, the stop
    CondVar m_written;  // flush(): a batch was committed
    std::vector<HistoryRecord> m_queue GUARDED_BY(m_mutex);
    unsigned long long m_queued GUARDED_BY(m_mutex) = 0;   // rows ever queued
    unsigned long long m_done GUARDED_BY(m_mutex) = 0;     // rows ever written or given up
    unsigned long long m_dropped GUARDED_BY(m_mutex) = 0;  // rows refused at a full queue
    bool m_flushAsked GUARDED_BY(m_mutex) = false;
    bool m_stop GUARDED_BY(m_mutex) = false;
    bool m_closed GUARDED_BY(m_mutex) = false;  // no database this run: rows are refused
    std::map<int, FigureRecord> m_lastFigures GUARDED_BY(m_mutex);  // per position, the last row queued
    std::thread m_thread;
};

}  // namespace norr::gui
