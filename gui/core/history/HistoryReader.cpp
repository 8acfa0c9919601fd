/*
 * Answers questions about one position's history over a span of time, through a single query-only
 * connection opened in the constructor. If that open failed, the queries return empty or zero
 * without touching the database. Otherwise they go through select, which binds and runs, and
 * report trouble to check, which keeps the first failure's text. Rows read before a failure are
 * still returned, so only the error state tells a short result from a complete one.
 */
#include "history/HistoryReader.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "history/ChoreOutcomes.h"
#include "history/HistoryDatabase.h"

namespace norr::gui {
namespace {

// The columns after "time", in figureAt's order.
const QString kFigureFields = QStringLiteral(
    "position, name, level, gold, exp, max_exp, stamina, hp, max_hp, point, strategy, population,"
    " water_crystal, ready");

// Reads by index: column 0 must be the time, and 1 to 14 follow kFigureFields, so a field added or
// moved there must change here too.
FigureRecord figureAt(const QSqlQuery& query) {
    FigureRecord r;
    r.time = query.value(0).toLongLong();
    r.position = query.value(1).toInt();
    r.name = query.value(2).toString();
    r.level = query.value(3).toInt();
    r.gold = query.value(4).toInt();
    r.exp = query.value(5).toInt();
    r.maxExp = query.value(6).toInt();
    r.stamina = query.value(7).toInt();
    r.hp = query.value(8).toInt();
    r.maxHp = query.value(9).toInt();
    r.point = query.value(10).toInt();
    r.strategy = query.value(11).toInt();
    r.population = query.value(12).toInt();
    r.waterCrystal = query.value(13).toInt();
    r.ready = query.value(14).toInt() != 0;
    return r;
}

}  // namespace

HistoryReader::HistoryReader(const QString& path)
    : m_connection(std::make_unique<HistoryConnection>(QStringLiteral("reader"))), m_path(path) {
    m_open = openHistoryForReading(*m_connection, path, &m_error);
    // A path that exists but cannot be opened as a history, such as a directory or a file of a
    // newer schema, is an error but does not count as missing.
    m_missing = !m_open && !QFileInfo::exists(path);
    // Without the column, the constant 0 takes its place in the SQL text, so each line reads as
    // origin 0 and the queries keep one shape for both kinds of file.
    m_origin = m_open && hasLogOrigin(db()) ? QStringLiteral("origin") : QStringLiteral("0");
}

QSqlQuery HistoryReader::select(const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery query(db());
    // Set before the statement runs, so that rows are stepped through once and not cached for
    // moving back.
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    // After a failure the returned query has no rows, so the callers' next() is false at once and
    // their loops need no special case.
    if (!query.exec()) {
        check(query);
    }
    return query;
}

// Called again after the loops because next() returns false both at the end of the rows and on an
// error. Later failures do not replace the first one's text.
void HistoryReader::check(const QSqlQuery& query) {
    if (query.lastError().isValid() && !m_failed) {
        m_failed = true;
        m_error = QStringLiteral("cannot read %1 (%2)").arg(m_path, query.lastError().text());
    }
}

HistoryReader::~HistoryReader() = default;

QSqlDatabase& HistoryReader::db() { return m_connection->db(); }

// Thins the figures to the latest row of each time bucket, oldest first. Integer division forms
// the buckets: with bucketMs 60000, times 60000 and 119999 both give 1 and 120000 gives 2. They
// are aligned to the epoch, not to `since`, so the first may be partial. A width of 0 or less
// becomes 1, since SQLite's division by zero yields NULL and would merge all rows into one group.
std::vector<FigureRecord> HistoryReader::figureSeries(int position, qint64 since, qint64 bucketMs) {
    std::vector<FigureRecord> series;
    if (!m_open) return series;
    // SQLite takes the other columns of an aggregate row from the row whose time is the MAX.
    QSqlQuery query = select(QStringLiteral("SELECT MAX(time), %1 FROM figures WHERE position = ? AND time >= ?"
                                            " GROUP BY time / ? ORDER BY 1")
                                 .arg(kFigureFields),
                             {position, since, std::max<qint64>(bucketMs, 1)});
    while (query.next()) {
        series.push_back(figureAt(query));
    }
    check(query);
    return series;
}

// `order` goes into the SQL text because a sort direction cannot be bound as a value; it must stay
// a fixed keyword, as in the two callers below.
std::optional<FigureRecord> HistoryReader::oneFigure(int position, qint64 since, const char* order) {
    if (!m_open) return std::nullopt;
    QSqlQuery query = select(QStringLiteral("SELECT time, %1 FROM figures WHERE position = ? AND time >= ?"
                                            " ORDER BY time %2 LIMIT 1")
                                 .arg(kFigureFields, QLatin1String(order)),
                             {position, since});
    if (!query.next()) {
        check(query);
        return std::nullopt;
    }
    return figureAt(query);
}

std::optional<FigureRecord> HistoryReader::latestFigures(int position, qint64 since) {
    return oneFigure(position, since, "DESC");
}

std::optional<FigureRecord> HistoryReader::firstFigures(int position, qint64 since) {
    return oneFigure(position, since, "ASC");
}

// The span includes `since` and excludes `until`, so adjoining spans never count a row twice. Each
// comparison yields 0 or 1, so its SUM counts the matching rows.
std::vector<ChoreCount> HistoryReader::choreCounts(int position, qint64 since, qint64 until) {
    std::vector<ChoreCount> counts;
    if (!m_open) return counts;
    QSqlQuery query = select(QStringLiteral("SELECT chore, SUM(success = 1), SUM(success = 0), SUM(success = 2), MAX(time) FROM outcomes"
                                            " WHERE position = ? AND time >= ? AND time < ? GROUP BY chore"),
                             {position, since, until});
    while (query.next()) {
        // The latest time, column 4, comes before the done-already count, column 3, to fit
        // ChoreCount's field order.
        counts.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(),
                          query.value(4).toLongLong(), query.value(3).toInt()});
    }
    check(query);
    // The families in the table's order; a family this program does not know (an older table) last.
    const QStringList& families = choreFamilies();
    // With n families the known ones rank 0 to n - 1 and the unknown ones all rank n, where the
    // sort below falls back to the name to keep their order fixed.
    auto rank = [&](const ChoreCount& c) {
        const qsizetype i = families.indexOf(c.chore);
        return i < 0 ? families.size() : i;
    };
    std::sort(counts.begin(), counts.end(), [&](const ChoreCount& a, const ChoreCount& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.chore < b.chore;
    });
    return counts;
}

// Sorting newest first makes LIMIT keep the latest rows, and the reversal restores time order: for
// times 10, 20, 30 and limit 2 the query gives 30, 20 and the caller gets 20, 30. Rows of one time
// keep their insertion order through rowid.
std::vector<OutcomeRecord> HistoryReader::outcomes(int position, qint64 since, int limit) {
    std::vector<OutcomeRecord> rows;
    if (!m_open) return rows;
    QSqlQuery query = select(QStringLiteral("SELECT time, chore, success, text FROM outcomes"
                                            " WHERE position = ? AND time >= ? ORDER BY time DESC, rowid DESC LIMIT ?"),
                             {position, since, limit});
    while (query.next()) {
        rows.push_back({query.value(0).toLongLong(), position, query.value(1).toString(), storedChoreResult(query.value(2).toInt()),
                        query.value(3).toString()});
    }
    check(query);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// Limits and reverses as outcomes does.
std::vector<LogRecord> HistoryReader::logLines(int position, qint64 since, int limit) {
    std::vector<LogRecord> lines;
    if (!m_open) return lines;
    QSqlQuery query = select(QStringLiteral("SELECT time, text, %1 FROM log_lines WHERE position = ? AND time >= ?"
                                            " ORDER BY time DESC, rowid DESC LIMIT ?")
                                 .arg(m_origin),
                             {position, since, limit});
    while (query.next()) {
        lines.push_back({query.value(0).toLongLong(), position, query.value(1).toString(),
                         storedLogOrigin(query.value(2).toInt())});
    }
    check(query);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// In a file without the origin column the filter becomes "0 = ?", which matches all lines for
// origin 0 and none for another.
int HistoryReader::logLineCount(int position, qint64 since, std::optional<LogOrigin> origin) {
    if (!m_open) return 0;
    QSqlQuery query =
        origin ? select(QStringLiteral("SELECT COUNT(*) FROM log_lines WHERE position = ? AND time >= ? AND %1 = ?")
                            .arg(m_origin),
                        {position, since, static_cast<int>(*origin)})
               : select(QStringLiteral("SELECT COUNT(*) FROM log_lines WHERE position = ? AND time >= ?"), {position, since});
    // COUNT yields a row even when nothing matches, so having none means the query failed; the 0
    // returned then comes with the error recorded.
    if (!query.next()) {
        check(query);
        return 0;
    }
    return query.value(0).toInt();
}

}  // namespace norr::gui
