// A history database in a temporary folder under a manual clock (Monday 2024-05-06 10:00:00 local),
// and a few direct reads of the file for checking what the writer left in it.
#pragma once

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "Clock.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryWriter.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace norr::gui {

// The engine's log and debug lines as PositionLog hands them to the history: read for their outcome
// once, then kept (a debug line for its outcome only). A temporary writer (writer()->...) ends after
// the line, as the program's end would.
inline void recordEngineLog(HistoryWriter& history, int position, const QString& text) {
    history.recordLog(position, text, LogOrigin::Engine, classifyEngineLine(EngineLine::Log, text));
}
inline void recordEngineLog(const std::unique_ptr<HistoryWriter>& history, int position, const QString& text) {
    recordEngineLog(*history, position, text);
}
inline void recordEngineDebug(const std::unique_ptr<HistoryWriter>& history, int position, const QString& text) {
    if (const auto outcome = classifyEngineLine(EngineLine::Debug, text)) {
        history->recordOutcome(position, *outcome, text);
    }
}

}  // namespace norr::gui

namespace norr::gui::test {

inline norr::LocalTime mondayMorning() { return norr::LocalTime{2024, 5, 1, 6, 10, 0, 0, 0}; }

// Writes `lines` log lines of about 600 bytes for position 1, 200 a minute.
inline void writeLines(HistoryWriter& history, norr::ManualClock& clock, int from, int lines) {
    const QString filler(200, QChar(0x884C));  // "行", three bytes in UTF-8
    for (int i = from; i < from + lines; ++i) {
        recordEngineLog(history, 1, QStringLiteral("%1 ").arg(i) + filler);
        if ((i + 1) % 200 == 0) {
            history.flush();
            clock.advance(60 * 1000);
        }
    }
    history.flush();
}

class HistoryFixture : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("history.db")); }

    std::unique_ptr<HistoryWriter> writer(int retentionDays = 30) {
        HistoryWriter::Options options;
        options.path = path();
        options.retentionDays = retentionDays;
        options.notice = [this](const QString& text) { notices << text; };
        return std::make_unique<HistoryWriter>(std::move(options));
    }

    // The first column of every row of `sql`, as text.
    QStringList column(const QString& sql) {
        HistoryConnection connection(QStringLiteral("check"));
        QStringList values;
        if (!openHistoryForReading(connection, path())) {
            ADD_FAILURE() << "cannot read " << path().toStdString();
            return values;
        }
        QSqlQuery query(connection.db());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        while (query.next()) values << query.value(0).toString();
        return values;
    }

    // Moves the manual clock to `days` days from Monday morning, at `hour`.
    void setDay(int days, int hour = 10) {
        const QDate date = QDate(2024, 5, 6).addDays(days);
        clock.setLocalTime(norr::LocalTime{date.year(), date.month(), date.dayOfWeek() % 7, date.day(), hour, 0, 0, 0});
    }

    QTemporaryDir dir;
    norr::ManualClock clock{100000, mondayMorning()};
    norr::ScopedClock useClock{clock};
    QStringList notices;  // the writer's notices (its thread has ended once the writer is gone)
};

}  // namespace norr::gui::test
