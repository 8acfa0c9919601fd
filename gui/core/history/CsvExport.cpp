/*
 * Exports the history by merging three tables in a single SQL query and writing each row as a line
 * of CSV. The core export works on any QIODevice; the file version puts a small device in front of
 * a DurableFile, commits it after a complete export and cancels it otherwise. Each failure returns
 * -1 and puts its reason into the optional error text. Rows go out as they are read, so a failed
 * export may already have written part of its output to the device.
 */
#include "history/CsvExport.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "history/HistoryReader.h"
#include "history/HistoryTime.h"
#include "platform/DurableFile.h"

namespace norr::gui {
namespace {

// The names must follow the query's columns: time first, then columns 3 to 16 in order. A new
// column has to be added here, in all three SELECTs and in the export's loop bound.
const QStringList kHeader = {
    QStringLiteral("time"),  QStringLiteral("position"), QStringLiteral("kind"),    QStringLiteral("text"),
    QStringLiteral("chore"), QStringLiteral("result"),   QStringLiteral("name"),    QStringLiteral("level"),
    QStringLiteral("gold"),  QStringLiteral("exp"),      QStringLiteral("max_exp"), QStringLiteral("stamina"),
    QStringLiteral("hp"),    QStringLiteral("max_hp"),   QStringLiteral("point"),
};

// Every kind in the header's columns; the second column orders rows of one time (a line before the
// outcome read from it).
const char* const kRows =
    "SELECT time, 0, rowid, position, 'log', text, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"
    " FROM log_lines WHERE time >= ?"
    " UNION ALL SELECT time, 1, rowid, position, 'outcome', text, chore, success, NULL, NULL, NULL, NULL, NULL,"
    " NULL, NULL, NULL, NULL FROM outcomes WHERE time >= ?"
    " UNION ALL SELECT time, 2, rowid, position, 'figures', NULL, NULL, NULL, name, level, gold, exp, max_exp,"
    " stamina, hp, max_hp, point FROM figures WHERE time >= ?"
    " ORDER BY 1, 2, 3";

// The export's rows, written straight through to a DurableFile (each write checked in full there).
class DurableDevice : public QIODevice {
public:
    // Opens itself at once and unbuffered, so a failed write shows at the row that caused it and
    // nothing waits for a later flush.
    explicit DurableDevice(DurableFile& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    // QIODevice requires this function; the device is write-only, so a read is an error.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!m_file.write(std::string_view(data, static_cast<std::size_t>(size)))) {
            // Hands the file's reason to the device, where the export picks it up through
            // errorString().
            setErrorString(QString::fromLocal8Bit(m_file.error().c_str()));
            return -1;
        }
        return size;
    }

private:
    // Not owned: the file must outlive the device, and committing or cancelling it is left to the
    // caller.
    DurableFile& m_file;
};

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// A cell a spreadsheet program would read as the start of a formula; numbers (a negative figure) stay
// numbers.
bool formulaLike(const QString& value) {
    // Compiled once, on first use. "-5" and "+1.5" match and stay numbers; "-5+3" does not and is
    // escaped.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    if (value.isEmpty()) {
        return false;
    }
    switch (value.front().unicode()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
        return !number.match(value).hasMatch();
    default:
        return false;
    }
}

}  // namespace

// For example, =1+1 becomes "'=1+1" with its double quotes, a"b becomes "a""b", and -5 stays as it
// is.
QString csvField(const QString& given) {
    // Decided on the given text, because with the apostrophe in front the first character would no
    // longer tell.
    const bool escaped = formulaLike(given);
    const QString value = escaped ? QLatin1Char('\'') + given : given;
    const bool quote = escaped || value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote) {
        return value;
    }
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled too.
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvRow(const QStringList& fields) {
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) row += QLatin1Char(',');
        row += csvField(fields[i]);
    }
    return row + QStringLiteral("\r\n");
}

// The count leaves out the header line, so an empty history gives 0, which is a success and
// distinct from -1.
qint64 exportHistoryCsv(HistoryReader& reader, QIODevice& out, qint64 since, QString* error) {
    if (!reader.isOpen()) {
        fail(error, reader.error());
        return -1;
    }
    QSqlQuery query(reader.db());
    // Rows are read once from first to last, so the driver need not keep earlier ones in memory,
    // however long the history is.
    query.setForwardOnly(true);
    query.prepare(QString::fromLatin1(kRows));
    // Each of the three SELECTs has its own placeholder for the same start time.
    for (int table = 0; table < 3; ++table) {
        query.addBindValue(since);
    }
    if (!query.exec()) {
        fail(error, query.lastError().text());
        return -1;
    }
    auto write = [&](const QString& text) { return out.write(text.toUtf8()) >= 0; };
    // The byte-order mark must come before everything else, so it is written ahead of the header
    // row.
    if (out.write("\xEF\xBB\xBF") < 0 || !write(csvRow(kHeader))) {
        fail(error, out.errorString());
        return -1;
    }
    qint64 rows = 0;
    while (query.next()) {
        QStringList fields{formatHistoryTime(query.value(0).toLongLong())};
        // Columns 1 and 2, the table's rank and the rowid, serve only the ordering and are left
        // out.
        for (int column = 3; column < 17; ++column) {
            const QVariant value = query.value(column);
            // Column 7 is the stored result, written as its name. Log and figures rows hold NULL
            // there and must stay empty; without the null check they would read as 0, a failure.
            if (column == 7 && !value.isNull()) {
                fields << choreResultName(storedChoreResult(value.toInt()));
            } else {
                fields << (value.isNull() ? QString() : value.toString());
            }
        }
        if (!write(csvRow(fields))) {
            fail(error, out.errorString());
            return -1;
        }
        ++rows;
    }
    // next() returns false both at the end of the rows and on an error; only lastError tells the
    // two apart.
    if (query.lastError().isValid()) {
        // A damaged page ends the rows early: a short file is no export.
        fail(error, query.lastError().text());
        return -1;
    }
    return rows;
}

// A database that did not open is noticed inside exportHistoryCsv, after the output file has been
// opened, and ends in the cancel below like any other failed export.
qint64 exportHistoryCsvFile(const QString& databasePath, const QString& csvPath, QString* error) {
    HistoryReader reader(databasePath);
    // DurableFile takes a byte path, so the name is first encoded the way Qt encodes file names
    // for the system.
    DurableFile file(QFile::encodeName(csvPath).toStdString());
    if (!file.open()) {
        fail(error, QString::fromLocal8Bit(file.error().c_str()));
        return -1;
    }
    DurableDevice out(file);
    const qint64 rows = exportHistoryCsv(reader, out, 0, error);
    if (rows < 0) {
        file.cancel();
        return -1;
    }
    // Even with all rows written the export can still fail here, so the count is returned only
    // after the commit.
    if (!file.commit()) {
        fail(error, QString::fromLocal8Bit(file.error().c_str()));
        return -1;
    }
    return rows;
}

}  // namespace norr::gui
