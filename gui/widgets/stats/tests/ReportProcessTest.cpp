// The built program with --report: the last day's summary from the history of its working directory,
// without an engine, an instance lock or any file written.
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include "DamagedPages.h"
#include "HistoryFixture.h"

namespace norr::gui::test {
namespace {

// Starts the real executable on the fixture's directory and checks its exit code and standard
// output for a readable history (0), an absent one (1) and a damaged one (2). report() prepares
// the environment, waits for the process and hands back both results. Since another process reads
// the database, each test that needs rows ends its writer before calling report().
class ReportProcessTest : public HistoryFixture {
protected:
    // Runs `Norrwisp --report --workdir DIR`; its exit code (-1 when it did not end) and output.
    int report(QString& output) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The runtime directory belongs to this test alone, so anything the program leaves there
        // can be noticed afterwards.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the option itself asks for no window
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(NORRWISP_BIN), {QStringLiteral("--report"), QStringLiteral("--workdir"), dir.path()});
        // This is also false when the program could not be started; -1 differs from the exit codes
        // 0, 1 and 2 the tests expect, and `output` stays untouched.
        if (!process.waitForFinished(30000)) {
            process.kill();
            return -1;
        }
        output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir runtime;
};

TEST_F(ReportProcessTest, PrintsTheLastDayAndLeavesEverythingAsItWas) {
    // The program reads the real clock: the rows are an hour old by it.
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days as they are.
    clock.setLocalTime(norr::LocalTime{anHourAgo.date().year(), anHourAgo.date().month(), anHourAgo.date().dayOfWeek() % 7,
                                       anHourAgo.date().day(), anHourAgo.time().hour(), anHourAgo.time().minute(),
                                       anHourAgo.time().second(), 0});
    {
        auto history = writer();
        ZDEng::PlayerInfo player;
        player.nickName = "西风";
        player.grades = 7;
        history->recordFigures(3, player, true);
        recordEngineLog(history, 3, QStringLiteral("贡献成功"));
    }
    // Taken after the writer has ended, so a side file that reading leaves next to the database
    // would show up as a new name. Names are compared, not contents.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    QString output;
    ASSERT_EQ(report(output), 0) << output.toStdString();
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One heading, then the figures, the single chore family and the total of position 3;
    // positions without rows add no line.
    ASSERT_EQ(lines.size(), 4) << output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("report: from "))) << lines[0].toStdString();
    // The space after level=7 keeps a level such as 70 from passing.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("report: position 3 name=西风 level=7 "))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("report: position 3 chore 贡献 success=1 failure=0"));
    EXPECT_EQ(lines[3], QStringLiteral("report: position 3 total success=1 failure=0 log_lines=1"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(QDir(runtime.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));  // no instance lock taken
}

TEST_F(ReportProcessTest, OnAHistoryWithDamagedPagesItSaysWhyAndExits2) {
    {
        auto history = writer();
        for (int position = 1; position <= 5; ++position) recordEngineLog(history, position, QStringLiteral("贡献成功"));
    }
    const QString good = dir.filePath(QStringLiteral("good.db"));
    // The damaged copy has to carry the name the program looks for, so the good file moves aside.
    ASSERT_TRUE(QFile::rename(path(), good));
    ASSERT_TRUE(copyWithDamagedPages(good, path()));
    QString output;
    EXPECT_EQ(report(output), 2) << output.toStdString();
    // The pattern spans the output from its start to its last newline and lets no other newline in
    // between, so a partly printed summary before the error would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^report: cannot read ") +
                                   QRegularExpression::escape(QDir(dir.path()).absoluteFilePath(QStringLiteral("history.db"))) +
                                   QStringLiteral(" \\(database disk image is malformed[^\n]*\\)\n$"))
                    .match(output)
                    .hasMatch())
        << output.toStdString();
}

TEST_F(ReportProcessTest, WithoutAHistoryItSaysSoAndFails) {
    QString output;
    // Absence has an exit code of its own, apart from the 2 of a history that exists but cannot be
    // read.
    EXPECT_EQ(report(output), 1);
    EXPECT_EQ(output, QStringLiteral("report: no history in %1\n").arg(QDir(dir.path()).absoluteFilePath(QStringLiteral("history.db"))));
}

}  // namespace
}  // namespace norr::gui::test
