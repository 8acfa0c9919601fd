// The history as one CSV file (UTF-8 with a byte-order mark, so spreadsheet programs read the Chinese
// texts right; lines end in CR LF). One row per log line, chore outcome and figures record, in time order:
//
//   time,position,kind,text,chore,result,name,level,gold,exp,max_exp,stamina,hp,max_hp,point
//
// kind is "log", "outcome" or "figures"; result is "success", "failure" or "already"; columns that do not belong
// to the kind stay empty. A field holding a comma, a quote, a line break or blanks at either end is
// quoted, with its quotes doubled. A field that a spreadsheet program would run as a formula (one that
// starts with "=", "+", "-", "@", a tab or a carriage return, and is not a plain number) gets a single
// quote in front and is quoted, so a character's name or a page's text opens as the text it is.
//
// Threads: the thread that owns the reader.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace norr::gui {

class HistoryReader;

QString csvField(const QString& value);
// The fields quoted as needed, joined by commas, ended by CR LF.
QString csvRow(const QStringList& fields);

// Writes the rows from `since` on to `out`. The number of rows, or -1 (and `error`) on failure.
qint64 exportHistoryCsv(HistoryReader& reader, QIODevice& out, qint64 since = 0, QString* error = nullptr);
// The same into a file, which is replaced only when the whole export is on the disk (DurableFile); the
// old file is kept otherwise.
qint64 exportHistoryCsvFile(const QString& databasePath, const QString& csvPath, QString* error = nullptr);

}  // namespace norr::gui
