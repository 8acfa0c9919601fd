// Once a day means once a day in the history: a day with a sign-in and restarts that are each told
// "已经签到" counts one success and the repeats as "already"; the day's done chores and the day's
// dailies alert are read back after a restart, and only that day's; a file of schema 1 still opens,
// and the writer brings it to schema 2 with its rows.
#include "HistoryFixture.h"
#include "history/DailyDone.h"
#include "history/HistoryReader.h"
#include "history/HistorySummary.h"
#include "history/HistoryTime.h"

namespace norr::gui::test {
namespace {

class DailyDoneTest : public HistoryFixture {
protected:
    // A run of the program: a writer that opens the file, takes `lines` of position 1 and ends.
    void run(std::initializer_list<const char*> lines) {
        auto history = writer();
        for (const char* line : lines) {
            recordEngineLog(history, 1, QString::fromUtf8(line));
            clock.advance(60 * 1000);
        }
    }

    // Executes `sql` on the file directly, as an older program (or a test) would.
    void exec(std::initializer_list<const char*> statements) {
        HistoryConnection connection(QStringLiteral("direct"));
        connection.db().setDatabaseName(path());
        ASSERT_TRUE(connection.db().open());
        QSqlQuery query(connection.db());
        for (const char* sql : statements) {
            EXPECT_TRUE(query.exec(QString::fromUtf8(sql))) << sql;
        }
    }
};

TEST_F(DailyDoneTest, TheReportCountsTheDaysSigninOnceAndEachRestartsAnswerAsAlready) {
    run({"正在执行: 执行签到任务"});  // the first start of the day signs in
    run({"已经签到"});                // every later start asks again and is told
    run({"已经签到"});
    run({"已经签到"});
    HistoryReader reader(path());
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    const QStringList report = reportLines(reader, historyNow());
    EXPECT_EQ(report.mid(1), (QStringList{QStringLiteral("position 1 chore 签到 success=1 failure=0 already=3"),
                                          QStringLiteral("position 1 total success=1 failure=0 already=3 log_lines=4")}));
    EXPECT_EQ(statsLines(reader, 1, historyNow()).mid(1),
              (QStringList{QStringLiteral("stats 1 chore 签到 success=1 failure=0 already=3"),
                           QStringLiteral("stats 1 total success=1 failure=0 already=3")}));
    const std::vector<OutcomeRecord> outcomes = reader.outcomes(1, 0, 10);
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].result, ChoreResult::Success);
    EXPECT_EQ(outcomes[3].result, ChoreResult::Already);
}

TEST_F(DailyDoneTest, TheDaysDoneChoresAndItsAlertAreReadBackAfterARestartAndOnlyThatDays) {
    {
        auto history = writer();
        recordEngineLog(history, 1, QStringLiteral("正在执行: 执行签到任务"));
        recordEngineLog(history, 1, QStringLiteral("战场拉矿成功"));
        recordEngineLog(history, 1, QStringLiteral("战场拉矿成功"));
        recordEngineLog(history, 1, QStringLiteral("无法战场拉矿"));  // a failure is no done chore
        recordEngineLog(history, 3, QStringLiteral("已经签到"));
        history->recordDailiesAlert(1);
        history->recordDailiesAlert(1);  // the same fact twice is one
    }
    const int today = dayKeyOf(historyNow());
    const DailyDoneDay done = readDailyDone(path(), today);
    EXPECT_EQ(done.day, today);
    EXPECT_EQ(done.chores[0].successes,
              (QHash<QString, int>{{QStringLiteral("签到"), 1}, {QStringLiteral("战场拉矿"), 2}}));
    EXPECT_TRUE(done.chores[0].already.isEmpty());
    EXPECT_TRUE(done.chores[2].successes.isEmpty());
    EXPECT_EQ(done.chores[2].already, QSet<QString>{QStringLiteral("签到")});
    EXPECT_EQ(done.alerted, (std::array<bool, 5>{true, false, false, false, false}));

    setDay(1);
    const int tomorrow = dayKeyOf(historyNow());
    EXPECT_EQ(readDailyDone(path(), tomorrow).chores[0], DayChores{});
    EXPECT_EQ(readDailyDone(path(), tomorrow).alerted, (std::array<bool, 5>{}));
    writer().reset();  // the next day's start forgets the days before
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM daily_done")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM daily_alerts")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM outcomes")), QStringList{QStringLiteral("5")});
}

TEST_F(DailyDoneTest, ASchemaOneFileOpensAsItIsAndTheWriterBringsItToSchemaTwo) {
    run({"正在执行: 执行签到任务", "已经签到", "祈福成功"});
    // The file as a program of schema 1 left it: no daily tables, a sign-in found done stored as a
    // success.
    exec({"DROP TABLE daily_done", "DROP TABLE daily_alerts", "UPDATE outcomes SET success = 1 WHERE success = 2",
          "PRAGMA user_version = 1"});
    {
        HistoryReader reader(path());
        ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
        EXPECT_EQ(statsLines(reader, 1, historyNow()).mid(1),
                  (QStringList{QStringLiteral("stats 1 chore 签到 success=2 failure=0"),
                               QStringLiteral("stats 1 chore 祈福 success=1 failure=0"),
                               QStringLiteral("stats 1 total success=3 failure=0")}));
        EXPECT_EQ(readDailyDone(path(), dayKeyOf(historyNow())).chores[0], DayChores{});
    }
    writer().reset();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(column(QStringLiteral("PRAGMA user_version")), QStringList{QStringLiteral("2")});
    HistoryReader reader(path());
    EXPECT_EQ(statsLines(reader, 1, historyNow()).mid(1),
              (QStringList{QStringLiteral("stats 1 chore 签到 success=1 failure=0 already=1"),
                           QStringLiteral("stats 1 chore 祈福 success=1 failure=0"),
                           QStringLiteral("stats 1 total success=2 failure=0 already=1")}));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM log_lines")), QStringList{QStringLiteral("3")});
}

}  // namespace
}  // namespace norr::gui::test
