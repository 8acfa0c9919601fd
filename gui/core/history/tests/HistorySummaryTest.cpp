// What the readers make of a small history: the line commands' and the report's lines, the figure
// series, and the CSV export with its quoting.
#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include "DamagedPages.h"
#include "HistoryFixture.h"
#include "history/CsvExport.h"
#include "history/HistoryReader.h"
#include "history/HistorySummary.h"
#include "history/HistoryTime.h"

namespace norr::gui::test {
namespace {

// The history these tests read: two figure rows, log lines with and without an outcome, and
// outcomes read from debug lines, written by a writer that has ended before the test opens a
// reader.
class HistorySummaryTest : public HistoryFixture {
protected:
    // Yesterday 10:00 and today 08:00 and 09:30 for position 1, one line for position 2; now is today
    // 10:00.
    void SetUp() override {
        // Local to SetUp, so its end stores every row; each row takes its time from the manual
        // clock, which is why the clock is set before each group.
        auto history = writer();
        ZDEng::PlayerInfo player;
        player.nickName = "北风";
        player.grades = 10;
        player.gold = 1000;
        player.exp = 50;
        player.maxExp = 400;
        player.weary = 90;
        player.hp = 300;
        player.maxHP = 320;
        player.point = 4;
        setDay(-1);
        history->recordFigures(1, player, true);
        // A debug line leaves an outcome but no log line, so it counts among the successes and not
        // in log_lines.
        recordEngineDebug(history, 1, QStringLiteral("内政征收完毕"));
        setDay(0, 8);
        // One level and 500 gold more than yesterday: the +1 and +500 of the report.
        player.grades = 11;
        player.gold = 1500;
        history->recordFigures(1, player, false);
        // Each of these three leaves two rows, a log line and an outcome: two successes and one
        // failure.
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        recordEngineLog(history, 1, QStringLiteral("祈福失败"));
        recordEngineDebug(history, 1, QStringLiteral("内政征收完毕"));
        clock.setTimeOfDay(9, 30);
        recordEngineLog(history, 1, QStringLiteral("正在执行: 内政征收"));
        recordEngineLog(history, 2, QStringLiteral("开始挂机"));
        // The tests' "now", unless they move the clock.
        clock.setTimeOfDay(10, 0);
    }
};

// Chores count from the start of today, so of the two 内政征收 only the one of 08:00 appears. A
// position without rows still gets its two lines.
TEST_F(HistorySummaryTest, StatsGiveTheLatestFiguresAndTodaysChores) {
    HistoryReader reader(path());
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    EXPECT_EQ(statsLines(reader, 1, historyNow()),
              (QStringList{
                  QStringLiteral("stats 1 figures name=北风 level=11 gold=1500 exp=50/400 stamina=90 hp=300/320 point=4 "
                                 "at=2024-05-06 08:00:00"),
                  QStringLiteral("stats 1 chore 内政征收 success=1 failure=0"),
                  QStringLiteral("stats 1 chore 祈福 success=2 failure=1"),
                  QStringLiteral("stats 1 total success=3 failure=1"),
              }));
    EXPECT_EQ(statsLines(reader, 3, historyNow()),
              (QStringList{QStringLiteral("stats 3 figures none"), QStringLiteral("stats 3 total success=0 failure=0")}));
}

TEST_F(HistorySummaryTest, HistoryGivesTheLastHoursLinesOldestFirst) {
    HistoryReader reader(path());
    // One hour back from 10:00 reaches 09:00 and finds the line of 09:30; three hours reach 07:00
    // and add the three of 08:00.
    EXPECT_EQ(historyLines(reader, 1, 1, historyNow()),
              (QStringList{QStringLiteral("history 1 2024-05-06 09:30:00 正在执行: 内政征收"),
                           QStringLiteral("history 1 end lines=1")}));
    EXPECT_EQ(historyLines(reader, 1, 3, historyNow()),
              (QStringList{QStringLiteral("history 1 2024-05-06 08:00:00 祈福成功"),
                           QStringLiteral("history 1 2024-05-06 08:00:00 祈福成功"),
                           QStringLiteral("history 1 2024-05-06 08:00:00 祈福失败"),
                           QStringLiteral("history 1 2024-05-06 09:30:00 正在执行: 内政征收"),
                           QStringLiteral("history 1 end lines=4")}));
    // No lines is an answer too: the end line with 0.
    EXPECT_EQ(historyLines(reader, 4, 1, historyNow()), QStringList{QStringLiteral("history 4 end lines=0")});
}

// Past the limit the oldest lines are left out, and the end line says so.
TEST_F(HistorySummaryTest, HistoryCutsALongRangeToItsNewestLines) {
    {
        auto history = writer();
        // Five more than the limit, all at the same time, so the order of writing has to decide
        // which are the newest.
        for (int i = 0; i < kHistoryLineLimit + 5; ++i) recordEngineLog(history, 3, QString::number(i));
    }
    HistoryReader reader(path());
    const QStringList lines = historyLines(reader, 3, 1, historyNow());
    // The limit's lines and the end line.
    ASSERT_EQ(lines.size(), kHistoryLineLimit + 1);
    EXPECT_TRUE(lines.front().endsWith(QStringLiteral(" 5")));
    EXPECT_EQ(lines.back(), QStringLiteral("history 3 end lines=%1 older lines left out").arg(kHistoryLineLimit));
}

// The report covers the last 24 hours and not the calendar day, so yesterday's 内政征收 counts here:
// 2, where the stats give 1.
TEST_F(HistorySummaryTest, TheReportSumsUpTheLastDayPerPosition) {
    clock.setTimeOfDay(9, 59);  // yesterday 10:00 is just within the last day
    HistoryReader reader(path());
    EXPECT_EQ(reportLines(reader, historyNow()),
              (QStringList{
                  QStringLiteral("from 2024-05-05 09:59:00 to 2024-05-06 09:59:00"),
                  QStringLiteral("position 1 name=北风 level=11 gold=1500 exp=50/400 stamina=90 hp=300/320 point=4 "
                                 "gold_change=+500 level_change=+1"),
                  QStringLiteral("position 1 chore 内政征收 success=2 failure=0"),
                  QStringLiteral("position 1 chore 祈福 success=2 failure=1"),
                  QStringLiteral("position 1 total success=4 failure=1 log_lines=4"),
                  QStringLiteral("position 2 total success=0 failure=0 log_lines=1"),
              }));
    // Five days on, none of the rows lies within the last day.
    setDay(5);
    EXPECT_EQ(reportLines(reader, historyNow()).last(), QStringLiteral("no history in the last day"));
}

// The exit code tells three results apart: 0 for a report, 1 for no file, 2 for a file that is
// there but cannot be read. In the last two a single line gives the reason.
TEST_F(HistorySummaryTest, TheReportPrintsItsLinesOrWhyThereAreNone) {
    struct Case {
        QString path;
        int exitCode;
        QString firstLine;  // a pattern
        int lines;
    };
    const QString missing = dir.filePath(QStringLiteral("none.db"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    ASSERT_TRUE(copyWithDamagedPages(path(), damaged));
    const QString newer = dir.filePath(QStringLiteral("newer.db"));
    ASSERT_TRUE(QFile::copy(path(), newer));
    {
        HistoryConnection connection(QStringLiteral("bump"));
        connection.db().setDatabaseName(newer);
        ASSERT_TRUE(connection.db().open());
        // Raises the schema number and leaves the tables as they are, so the number alone is what
        // the reader can refuse.
        ASSERT_TRUE(QSqlQuery(connection.db()).exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    // The six lines of the good file are the range, position 1's figures, its two chores and its
    // total, and position 2's total. Paths are escaped because the first line is matched as a
    // pattern.
    const Case cases[] = {
        {path(), 0, QStringLiteral("report: from 2024-05-05 10:00:00 to 2024-05-06 10:00:00"), 6},
        {missing, 1, QStringLiteral("report: no history in ") + QRegularExpression::escape(missing), 1},
        // Not a quiet day: no figures, only why.
        {damaged, 2, QStringLiteral("report: cannot read ") + QRegularExpression::escape(damaged) + QStringLiteral(" \\(database disk image is malformed.*\\)"), 1},
        {newer, 2, QRegularExpression::escape(QStringLiteral("report: ") + newer + QStringLiteral(" has schema 99, this program reads %1").arg(kHistorySchemaVersion)), 1},
    };
    for (const Case& c : cases) {
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(printHistoryReport(c.path, out), c.exitCode) << c.path.toStdString();
        // Needed between writing a stream and reading it back; it also returns to the start.
        std::rewind(out);
        QStringList lines;
        // A line of more than 511 bytes would come back in pieces and upset the count; chopped(1)
        // takes off the newline.
        char line[512] = {};
        while (std::fgets(line, sizeof line, out)) lines << QString::fromUtf8(line).chopped(1);
        std::fclose(out);
        ASSERT_EQ(lines.size(), c.lines) << lines.join('\n').toStdString();
        EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + c.firstLine + QLatin1Char('$')).match(lines[0]).hasMatch())
            << lines[0].toStdString();
    }
}

// The damaged copy opens without complaint and fails at the first query, so each way of reading
// has to report the failure and not an empty result.
TEST_F(HistorySummaryTest, ADamagedHistoryIsNotTakenForAQuietOne) {
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    ASSERT_TRUE(copyWithDamagedPages(path(), damaged));
    const QRegularExpression why(QStringLiteral("^cannot read ") + QRegularExpression::escape(damaged) +
                                 QStringLiteral(" \\(database disk image is malformed.*\\)$"));
    struct Case {
        const char* reader;
        QString head;
        // Lambdas without captures convert to this plain function pointer, so one loop can run
        // both commands.
        QStringList (*read)(HistoryReader& reader);
    };
    const Case cases[] = {
        {"stats", QStringLiteral("stats 1 "), [](HistoryReader& r) { return statsLines(r, 1, historyNow()); }},
        {"history", QStringLiteral("history 1 "), [](HistoryReader& r) { return historyLines(r, 1, 3, historyNow()); }},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so a failure noted by one does not count for the next.
        HistoryReader reader(damaged);
        ASSERT_TRUE(reader.isOpen()) << c.reader;  // the file's first page is whole
        const QStringList lines = c.read(reader);
        // ok() is asked after the read: isOpen() was true for this same reader.
        EXPECT_FALSE(reader.ok()) << c.reader;
        // The reason alone, with no figures and no "end lines=0" that would look like a quiet
        // history.
        ASSERT_EQ(lines.size(), 1) << c.reader << ": " << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(c.head)) << lines[0].toStdString();
        EXPECT_TRUE(why.match(lines[0].mid(c.head.size())).hasMatch()) << lines[0].toStdString();
    }
    QString error;
    HistoryReader reader(damaged);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // -1 sets a failed export apart from one of 0 rows; the reason comes through `error`, without
    // the "cannot read" before it.
    EXPECT_EQ(exportHistoryCsv(reader, out, 0, &error), -1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("database disk image is malformed"))) << error.toStdString();
}

// Ten rows a minute apart, read in buckets of five minutes: 11:00 to 11:04 ends with gold 4, 11:05
// to 11:09 with gold 9.
TEST_F(HistorySummaryTest, FigureSeriesKeepTheLastRowOfEachBucket) {
    {
        auto history = writer();
        ZDEng::PlayerInfo player;
        for (int minute = 0; minute < 10; ++minute) {
            clock.setTimeOfDay(11, minute);
            player.gold = minute;
            history->recordFigures(4, player, false);
        }
    }
    HistoryReader reader(path());
    std::vector<int> gold;
    for (const FigureRecord& f : reader.figureSeries(4, 0, 5 * 60 * 1000)) gold.push_back(f.gold);
    EXPECT_EQ(gold, (std::vector<int>{4, 9}));
}

TEST_F(HistorySummaryTest, AMissingFileReadsAsNoHistory) {
    HistoryReader reader(dir.filePath(QStringLiteral("none.db")));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.error().startsWith(QStringLiteral("no history in "))) << reader.error().toStdString();
    // SQLite creates a missing file when it opens one for writing; merely looking for a history
    // must not leave an empty one behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.db"))));
}

TEST(CsvTest, QuotesWhatWouldBreakARow) {
    // Each pair is a value and its field. Commas, quotes, line breaks and outer spaces call for
    // quoting, with inner quotes doubled. A leading =, +, -, @ or tab also gets an apostrophe,
    // unless the whole value is a number: -2+3 is changed, -15 is not, and neither is a=b, where
    // the sign is not in front.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"正在执行: 内政征收", "正在执行: 内政征收"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" padded ", "\" padded \""},
        // What a spreadsheet would run as a formula opens as text; numbers stay numbers.
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"\tx", "\"'\tx\""},
        {"-15", "-15"},
        {"+7.5", "+7.5"},
        {"a=b", "a=b"},
    };
    for (const auto& [value, field] : cases) {
        EXPECT_EQ(csvField(QString::fromUtf8(value)), QString::fromUtf8(field)) << value;
    }
    // A null string gives an empty field, and a row ends with CR LF.
    EXPECT_EQ(csvRow({QStringLiteral("a"), QString(), QStringLiteral("b,c")}), QStringLiteral("a,,\"b,c\"\r\n"));
}

TEST_F(HistorySummaryTest, TheExportHasEveryRowInTimeOrder) {
    {
        auto history = writer();
        clock.setTimeOfDay(11, 0);
        // A comma and quotes in the text, so quoting is tested through the whole export as well.
        recordEngineLog(history, 5, QStringLiteral("名字, \"引号\""));
    }
    HistoryReader reader(path());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    // From the start of today: eight rows at 08:00, two at 09:30 and this one make 11. Yesterday's
    // rows are left out, and the header is not counted.
    ASSERT_EQ(exportHistoryCsv(reader, out, startOfLocalDay(historyNow()), &error), 11) << error.toStdString();
    const QByteArray bytes = out.data();
    // The UTF-8 byte order mark; mid(3) below steps over its three bytes. The last row ends with
    // CR LF too, which gives the empty string at the end of the split.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Rows of one time: the lines, then the outcomes read from them, then the figures.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n")),
              (QStringList{
                  QStringLiteral("time,position,kind,text,chore,result,name,level,gold,exp,max_exp,stamina,hp,max_hp,point"),
                  QStringLiteral("2024-05-06 08:00:00,1,log,祈福成功,,,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,log,祈福成功,,,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,log,祈福失败,,,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,outcome,祈福成功,祈福,success,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,outcome,祈福成功,祈福,success,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,outcome,祈福失败,祈福,failure,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,outcome,内政征收完毕,内政征收,success,,,,,,,,,"),
                  QStringLiteral("2024-05-06 08:00:00,1,figures,,,,北风,11,1500,50,400,90,300,320,4"),
                  QStringLiteral("2024-05-06 09:30:00,1,log,正在执行: 内政征收,,,,,,,,,,,"),
                  QStringLiteral("2024-05-06 09:30:00,2,log,开始挂机,,,,,,,,,,,"),
                  QStringLiteral("2024-05-06 11:00:00,5,log,\"名字, \"\"引号\"\"\",,,,,,,,,,,"),
                  QString(),
              }));
}

}  // namespace
}  // namespace norr::gui::test
