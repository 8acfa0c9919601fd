// Reads the history for the statistics window, the line commands and the report: bounded queries only
// (a time range of one position, aggregated in the database or cut to a number of rows), so a caller
// never pulls the whole file into memory. Opens the file read-only and changes nothing in it.
//
// Threads: a reader belongs to the thread that made it (it owns a Qt SQL connection); make one per
// thread.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "history/HistoryRecords.h"

class QSqlDatabase;

namespace norr::gui {

class HistoryConnection;

// How often one chore family ended well and badly in a time range, how often it was found done
// already (ChoreResult::Already: neither), and when it last ended.
struct ChoreCount {
    QString chore;
    int success = 0;
    int failure = 0;
    qint64 last = 0;
    int already = 0;
};

class HistoryReader {
public:
    explicit HistoryReader(const QString& path);
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    // False when the file is missing, unreadable or of another schema; error() says which.
    bool isOpen() const { return m_open; }
    const QString& error() const { return m_error; }

    // The figures of a position from `since` on, oldest first, one row (the last) per `bucketMs`.
    std::vector<FigureRecord> figureSeries(int position, qint64 since, qint64 bucketMs);
    // The newest figures of a position at or after `since`, if any.
    std::optional<FigureRecord> latestFigures(int position, qint64 since = 0);
    // The oldest figures of a position at or after `since`, if any.
    std::optional<FigureRecord> firstFigures(int position, qint64 since);
    // The outcomes of a position in [since, until), per chore family in the statistics' order.
    std::vector<ChoreCount> choreCounts(int position, qint64 since, qint64 until);
    // The newest `limit` chore outcomes of a position from `since` on, oldest first.
    std::vector<OutcomeRecord> outcomes(int position, qint64 since, int limit);
    // The newest `limit` log lines of a position from `since` on, oldest first.
    std::vector<LogRecord> logLines(int position, qint64 since, int limit);
    int logLineCount(int position, qint64 since);

    // The connection, for the export's own queries.
    QSqlDatabase& db();

private:
    std::unique_ptr<HistoryConnection> m_connection;
    bool m_open = false;
    QString m_error;
};

}  // namespace norr::gui
