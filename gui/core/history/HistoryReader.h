// Reads the history for the statistics window, the line commands and the report: bounded queries only
// (a time range of one position, aggregated in the database or cut to a number of rows), so a caller
// never pulls the whole file into memory. Opens the file read-only and changes nothing in it. A read
// the database refuses (a damaged page, an I/O error) returns what it got so far and marks the reader
// failed: a caller asks ok() after its reads, so a damaged history is never taken for an empty one.
//
// Threads: a reader belongs to the thread that made it (it owns a Qt SQL connection); make one per
// thread.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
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
    // No file at the path: nothing has been recorded there (or the history is off).
    bool isMissing() const { return m_missing; }
    // Open, and every read so far succeeded; otherwise error() says why ("cannot read PATH (REASON)").
    bool ok() const { return m_open && !m_failed; }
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
    // The newest `limit` log lines of a position from `since` on, oldest first, with their origin.
    std::vector<LogRecord> logLines(int position, qint64 since, int limit);
    // The log lines of a position from `since` on; of `origin` alone when given.
    int logLineCount(int position, qint64 since, std::optional<LogOrigin> origin = std::nullopt);

    // The connection, for the export's own queries.
    QSqlDatabase& db();

private:
    // A prepared, forward-only query with its values bound in order, run; a refusal marks the reader.
    QSqlQuery select(const QString& sql, std::initializer_list<QVariant> values);
    std::optional<FigureRecord> oneFigure(int position, qint64 since, const char* order);
    // After the rows of `query` were taken: an error that ended them early marks the reader.
    void check(const QSqlQuery& query);

    std::unique_ptr<HistoryConnection> m_connection;
    QString m_path;
    bool m_open = false;
    bool m_missing = false;
    bool m_failed = false;  // a read was refused (the first one's reason is in m_error)
    QString m_origin;       // log_lines' origin as a column to select: "origin", or "0" in a file without it
    QString m_error;
};

}  // namespace norr::gui
