/*
 * Turns a position's stored figures, chore counts and log lines into text lines, one row or total
 * to a line. The queries go through a HistoryReader that the caller passes in or, for the whole
 * report, that printHistoryReport opens; lastDay gathers the data per position and reportLines
 * prints it. A refused read only marks the reader and returns what it got, so ok() has to be asked
 * after the last read: statsLines and historyLines do so themselves, while lastDay and reportLines
 * leave it to their caller.
 */
#include "history/HistorySummary.h"

#include "history/HistoryReader.h"
#include "history/HistoryTime.h"
#include "history/LogText.h"

namespace norr::gui {
namespace {

constexpr int kPositions = 5;

// Rows an older program wrote may hold any text: what is printed is kept to one line.
QString figuresText(const FigureRecord& f) {
    return QStringLiteral("name=%1 level=%2 gold=%3 exp=%4/%5 stamina=%6 hp=%7/%8 point=%9")
        .arg(keptPlayerName(f.name))
        .arg(f.level)
        .arg(f.gold)
        .arg(f.exp)
        .arg(f.maxExp)
        .arg(f.stamina)
        .arg(f.hp)
        .arg(f.maxHp)
        .arg(f.point);
}

// A negative number brings its own sign: 1200 gives "+1200", 0 gives "+0", -5 gives "-5".
QString signedNumber(qint64 n) { return (n >= 0 ? QStringLiteral("+") : QString()) + QString::number(n); }

// " already=N" when some were found done already, else nothing: the lines of the chores that never
// are stay as they were.
QString alreadyText(int already) { return already > 0 ? QStringLiteral(" already=%1").arg(already) : QString(); }

// The chore lines and the totals line of a range, each after `head`; `totalTail` ends the totals line.
QStringList choreLines(const QString& head, const std::vector<ChoreCount>& counts, const QString& totalTail) {
    QStringList lines;
    int success = 0;
    int failure = 0;
    int already = 0;
    for (const ChoreCount& c : counts) {
        lines << head + QStringLiteral("chore %1 success=%2 failure=%3").arg(c.chore).arg(c.success).arg(c.failure) +
                     alreadyText(c.already);
        success += c.success;
        failure += c.failure;
        already += c.already;
    }
    // Written even when `counts` is empty, so a day without outcomes still reads "total success=0
    // failure=0".
    lines << head + QStringLiteral("total success=%1 failure=%2").arg(success).arg(failure) + alreadyText(already) +
                 totalTail;
    return lines;
}

}  // namespace

QStringList statsLines(HistoryReader& reader, int position, qint64 now) {
    const QString head = QStringLiteral("stats %1 ").arg(position);
    QStringList lines;
    if (const auto figures = reader.latestFigures(position)) {
        lines << head + QStringLiteral("figures ") + figuresText(*figures) + QStringLiteral(" at=") +
                     formatHistoryTime(figures->time);
    } else {
        lines << head + QStringLiteral("figures none");
    }
    const qint64 today = startOfLocalDay(now);
    // The range ends at tomorrow's local midnight, which is itself left out.
    lines << choreLines(head, reader.choreCounts(position, today, startOfLocalDayAfter(now, 1)), QString());
    // One refused read discards the lines already built, so partial figures are not shown as
    // complete.
    return reader.ok() ? lines : QStringList{head + reader.error()};
}

QStringList historyLines(HistoryReader& reader, int position, int hours, qint64 now) {
    const QString head = QStringLiteral("history %1 ").arg(position);
    // kMsPerHour is 64-bit, which keeps the product from overflowing an int: 1000 hours are
    // 3,600,000,000 ms.
    const qint64 since = now - hours * kMsPerHour;
    QStringList lines;
    for (const LogRecord& line : reader.logLines(position, since, kHistoryLineLimit)) {
        lines << head + formatHistoryTime(line.time) + QLatin1Char(' ') + oneLogLine(line.text);
    }
    QString end = head + QStringLiteral("end lines=%1").arg(lines.size());
    // Exactly kHistoryLineLimit lines may be the whole range or a cut one, so only then is the
    // extra count query run to tell them apart.
    if (lines.size() == kHistoryLineLimit && reader.logLineCount(position, since) > kHistoryLineLimit) {
        end += QStringLiteral(" older lines left out");
    }
    lines << end;
    return reader.ok() ? lines : QStringList{head + reader.error()};
}

std::vector<PositionDay> lastDay(HistoryReader& reader, qint64 now, qint64* since) {
    const qint64 from = now - kMsPerDay;
    if (since) {
        *since = from;
    }
    std::vector<PositionDay> days;
    for (int position = 1; position <= kPositions; ++position) {
        PositionDay day;
        day.position = position;
        day.last = reader.latestFigures(position, from);
        // choreCounts leaves its end out; the added millisecond takes in an outcome stamped
        // exactly `now`.
        day.counts = reader.choreCounts(position, from, now + 1);
        // The engine's lines, as the play's measure; the program's own come on top of them.
        day.logLines = reader.logLineCount(position, from, LogOrigin::Engine);
        // A position whose only rows are program or browser log lines is skipped too, since
        // logLines counts the engine's alone.
        if (!day.last && day.counts.empty() && day.logLines == 0) {
            continue;
        }
        if (day.last) {
            // The fallback keeps `first` set whenever `last` is, which reportLines relies on when
            // it dereferences both. With a single figures row both are that row and the changes
            // print as +0.
            day.first = reader.firstFigures(position, from).value_or(*day.last);
        }
        days.push_back(std::move(day));
    }
    return days;
}

QStringList reportLines(HistoryReader& reader, qint64 now) {
    qint64 since = 0;
    const std::vector<PositionDay> days = lastDay(reader, now, &since);
    QStringList lines{QStringLiteral("from %1 to %2").arg(formatHistoryTime(since), formatHistoryTime(now))};
    for (const PositionDay& day : days) {
        const QString head = QStringLiteral("position %1 ").arg(day.position);
        if (day.last) {
            // Gold is widened to 64 bits before the subtraction, as two ints can differ by more
            // than an int holds. From 32800 to 34000 prints gold_change=+1200.
            lines << head + figuresText(*day.last) +
                         QStringLiteral(" gold_change=%1 level_change=%2")
                             .arg(signedNumber(qint64{day.last->gold} - day.first->gold),
                                  signedNumber(day.last->level - day.first->level));
        }
        lines << choreLines(head, day.counts, QStringLiteral(" log_lines=%1").arg(day.logLines));
    }
    // Refused reads can leave `days` empty as well, so this line holds only if the reader is still
    // ok().
    if (days.empty()) {
        lines << QStringLiteral("no history in the last day");
    }
    return lines;
}

int printHistoryReport(const QString& path, std::FILE* out) {
    HistoryReader reader(path);
    QStringList lines = reader.isOpen() ? reportLines(reader, historyNow()) : QStringList{};
    if (!reader.ok()) {
        // A part of the figures would look like a quiet day: only why there is no report.
        lines = QStringList{reader.error()};
    }
    for (const QString& line : lines) {
        const QByteArray bytes = QStringLiteral("report: ").toUtf8() + line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
    }
    std::fflush(out);
    // ok() covers both the opening and the reads; isMissing() then separates an absent file (1)
    // from one that could not be read (2).
    return reader.ok() ? 0 : reader.isMissing() ? 1 : 2;
}

}  // namespace norr::gui
