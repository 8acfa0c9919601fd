// The line commands that read the history (stats N, history N [hours]) against a fixture database, with
// the real main window and channel.
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

#include "FakeEngine.h"
#include "DamagedPages.h"
#include "HistoryFixture.h"
#include "app/ControlChannel.h"
#include "shell/CMainFrame.h"
#include "app/ShellParts.h"
#include "state/ProgramModel.h"

namespace norr::gui::test {
namespace {

// Sends whole command lines through a ControlChannel and compares the printed answers, word for
// word, with what a history database should yield. SetUp puts the engine, the model and the
// history path into the ShellParts first, and only then makes the alerts and the main frame from
// it. ask() builds a channel for each line and collects what it wrote. The tests fill the database
// with a HistoryWriter under the fixture's clock, so the times in the answers are fixed.
class HistoryCommandsTest : public HistoryFixture {
protected:
    void SetUp() override {
        shell.setEngine(&engine);
        shell.setModel(&model);
        shell.setHistoryPath(path());
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
    }

    // The answers to one line.
    QStringList ask(const QString& line) {
        // The channel prints to a C stream, so a temporary file takes the place of standard
        // output; it vanishes at fclose.
        std::FILE* answers = std::tmpfile();
        ControlChannel(shell.control, *frame, answers).handleLine(line);
        // Going from writing to reading on one stream needs a repositioning call, and the reading
        // has to start at the top.
        std::rewind(answers);
        QStringList lines;
        // An answer with its newline has to fit in 1023 bytes: fgets hands a longer one over in
        // pieces, and one character is chopped from each piece.
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, answers)) lines << QString::fromUtf8(buffer).chopped(1);
        std::fclose(answers);
        return lines;
    }

    // Members are destroyed in reverse order, so the frame goes before the shell it was built
    // from, and the engine and model outlive the shell that points to them.
    FakeEngine engine;
    ProgramModel model{QString(), QStringLiteral("2.02")};
    ShellParts shell;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(HistoryCommandsTest, StatsAndHistoryAnswerFromTheDatabase) {
    {
        // The shell is not given this writer, so the rows must be in the file before the commands
        // read it; the block ends the writer first.
        auto history = writer();
        ZDEng::PlayerInfo player;
        player.nickName = "南风";
        player.grades = 3;
        player.gold = 700;
        clock.setTimeOfDay(7, 0);
        history->recordFigures(2, player, true);
        recordEngineLog(history, 2, QStringLiteral("正在执行: 内政征收"));
        recordEngineDebug(history, 2, QStringLiteral("内政征收完毕"));
        clock.setTimeOfDay(9, 15);
        // The log line is listed by history but adds no success, while the debug line below is
        // counted and not listed: stats gives 矿场 success=0 failure=1.
        recordEngineLog(history, 2, QStringLiteral("矿场任务完毕"));
        recordEngineDebug(history, 2, QStringLiteral("矿场任务失败"));
    }
    // From 10:00, three hours reach back to exactly 07:00 and that row is still included; without
    // a number of hours only the 09:15 row is recent enough.
    clock.setTimeOfDay(10, 0);
    struct Case {
        const char* line;
        QStringList answers;
    };
    // A position without rows is answered with lines=0, whereas a position out of range, a missing
    // one, zero or non-numeric hours and a surplus argument are all echoed after "unknown".
    const Case cases[] = {
        {"stats 2",
         {QStringLiteral("control: stats 2 figures name=南风 level=3 gold=700 exp=0/0 stamina=0 hp=0/0 point=0 at=2024-05-06 07:00:00"),
          QStringLiteral("control: stats 2 chore 内政征收 success=1 failure=0"),
          QStringLiteral("control: stats 2 chore 矿场 success=0 failure=1"),
          QStringLiteral("control: stats 2 total success=1 failure=1")}},
        {"history 2",
         {QStringLiteral("control: history 2 2024-05-06 09:15:00 矿场任务完毕"), QStringLiteral("control: history 2 end lines=1")}},
        {"history 2 3",
         {QStringLiteral("control: history 2 2024-05-06 07:00:00 正在执行: 内政征收"),
          QStringLiteral("control: history 2 2024-05-06 09:15:00 矿场任务完毕"), QStringLiteral("control: history 2 end lines=2")}},
        {"history 5", {QStringLiteral("control: history 5 end lines=0")}},
        {"stats 6", {QStringLiteral("control: unknown stats 6")}},
        {"stats", {QStringLiteral("control: unknown stats")}},
        {"history 2 0", {QStringLiteral("control: unknown history 2 0")}},
        {"history 2 x", {QStringLiteral("control: unknown history 2 x")}},
        {"history 2 1 1", {QStringLiteral("control: unknown history 2 1 1")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(QString::fromUtf8(c.line)), c.answers) << c.line;
    }
}

TEST_F(HistoryCommandsTest, TheAnswersIncludeRowsTheWriterStillHolds) {
    HistoryWriter::Options options;
    options.path = path();
    // Neither limit is reached by one row within the test, so the row can appear in an answer only
    // if the command has the writer flush first.
    options.batchMs = 3600 * 1000;  // only a flush writes
    options.batchRows = 1000;
    HistoryWriter history(options);
    shell.setHistory(&history);
    recordEngineLog(history, 1, QStringLiteral("贡献成功"));
    // mid(1) drops the first answer, leaving the chore counts this test is about.
    EXPECT_EQ(ask(QStringLiteral("stats 1")).mid(1),
              (QStringList{QStringLiteral("control: stats 1 chore 贡献 success=1 failure=0"),
                           QStringLiteral("control: stats 1 total success=1 failure=0")}));
    // The writer is a local and dies before the shell, a fixture member, so the pointer is taken
    // back first.
    shell.setHistory(nullptr);
}

TEST_F(HistoryCommandsTest, ADamagedHistoryIsAnsweredAsUnreadable) {
    // The temporary writer ends with this statement, before the file is renamed.
    recordEngineLog(writer(), 1, QStringLiteral("贡献成功"));
    const QString good = dir.filePath(QStringLiteral("good.db"));
    ASSERT_TRUE(QFile::rename(path(), good));
    ASSERT_TRUE(copyWithDamagedPages(good, path()));
    for (const char* command : {"stats", "history"}) {
        const QStringList answers = ask(QStringLiteral("%1 1").arg(QLatin1String(command)));
        ASSERT_EQ(answers.size(), 1) << answers.join('\n').toStdString();
        // The path is escaped because its dots would match any character; the open end admits
        // further detail after SQLite's own message.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^control: %1 1 cannot read ").arg(QLatin1String(command)) +
                                       QRegularExpression::escape(path()) +
                                       QStringLiteral(" \\(database disk image is malformed.*\\)$"))
                        .match(answers[0])
                        .hasMatch())
            << answers[0].toStdString();
    }
}

TEST_F(HistoryCommandsTest, WithoutADatabaseTheAnswerSaysSo) {
    EXPECT_EQ(ask(QStringLiteral("stats 1")), QStringList{QStringLiteral("control: stats 1 no history in ") + path()});
    EXPECT_EQ(ask(QStringLiteral("history 1")), QStringList{QStringLiteral("control: history 1 no history in ") + path()});
}

}  // namespace
}  // namespace norr::gui::test
