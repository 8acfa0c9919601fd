// The one log path: the engine's, the program's and the browser's lines of a position reach its log
// (the output pane's source), the history with their origin, the console and the model in the order
// written, whichever thread wrote them; an engine line's chore outcome is read once, and the model's
// counts, the day's chores the alerts read and the history's outcomes agree; the program's lines report
// none, whatever they say.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>

#include "Clock.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryWriter.h"
#include "shell/ConsoleWriter.h"
#include "shell/LogEcho.h"
#include "shell/PositionLog.h"
#include "shell/PositionRegistry.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

QStringList column(const QString& path, const QString& sql) {
    HistoryConnection connection(QStringLiteral("check"));
    QStringList values;
    EXPECT_TRUE(openHistoryForReading(connection, path));
    QSqlQuery query(connection.db());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    while (query.next()) values << query.value(0).toString();
    return values;
}

TEST(PositionLogTest, EveryLineReachesEverySinkInOneOrderAndOnlyTheEnginesReportChores) {
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    clock.setTimeOfDay(9, 5, 7);
    QTemporaryDir dir;
    PositionRegistry positions;
    const auto state = std::make_shared<PositionState>(3);
    positions.add(state);
    ProgramModel model(QString(), QStringLiteral("test"));
    QFile consoleFile(dir.filePath(QStringLiteral("console")));
    ASSERT_TRUE(consoleFile.open(QIODevice::ReadWrite));
    ConsoleWriter console(consoleFile.handle());
    LogEcho echo(console);
    HistoryWriter::Options options;
    options.path = dir.filePath(QStringLiteral("history.db"));
    HistoryWriter history(options);
    PositionLog log(positions);
    log.setHistory(&history);
    log.setEcho(&echo);
    log.setModel(&model);

    enum From { EngineLog, EngineDebug, Program, Browser };
    struct Line {
        From from;
        const char* text;
        const char* outcome;  // "chore result" as the model counts it; null: none
    };
    const Line lines[] = {
        {EngineLog, "祈福成功", "祈福 success"},
        {EngineLog, "内政征收完毕", nullptr},               // the levy's log line is the same for both outcomes...
        {EngineDebug, "内政征收失败", "内政征收 failure"},  // ...its debug line tells
        {EngineDebug, "内政征收完毕", "内政征收 success"},
        {EngineLog, "已经签到", "签到 already"},
        {EngineDebug, "recv from network : {\"cmd\":4131}", nullptr},
        {Program, "祈福成功", nullptr},  // the program's words are no chore's outcome
        {Program, "看门狗: 重新载入游戏页面（第1次）", nullptr},
        {Browser, "写入注入文件失败: /tmp/x", nullptr},
        {EngineLog, "贡献失败", "贡献 failure"},
    };
    QStringList shown;
    QStringList origins;
    QHash<QString, quint64> counted;
    for (const Line& line : lines) {
        const QString text = QString::fromUtf8(line.text);
        switch (line.from) {
        case EngineLog:
        case EngineDebug: {
            // As the engine's dispatch thread calls: the model hears of it by a queued call.
            const EngineLine kind = line.from == EngineLog ? EngineLine::Log : EngineLine::Debug;
            std::thread engine([&] { log.engineLine(*state, kind, text); });
            engine.join();
            break;
        }
        case Program: log.write(*state, LogOrigin::Program, text); break;
        case Browser: log.write(3, LogOrigin::Browser, text); break;
        }
        if (line.from != EngineDebug) {
            shown << text;
            origins << text + QLatin1Char(' ') + QString::number(line.from == EngineLog ? 0 : line.from == Program ? 1 : 2);
        }
        if (line.outcome) {
            const QStringList parts = QString::fromUtf8(line.outcome).split(QLatin1Char(' '));
            counted[QStringLiteral("3|%1|%2").arg(parts[0], parts[1])] += 1;
        }
    }
    QCoreApplication::processEvents();  // the last engine line's queued call
    history.flush();
    ASSERT_TRUE(console.flush(std::chrono::seconds(5)));

    // The position's log (newest first) and the console, in the pane's format, in the order written.
    QStringList paneLines;
    for (const QString& text : shown) paneLines.prepend(QStringLiteral("9:5:7 位置3: ") + text);
    EXPECT_EQ(state->logText(), paneLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    std::reverse(paneLines.begin(), paneLines.end());
    consoleFile.seek(0);
    EXPECT_EQ(QString::fromUtf8(consoleFile.readAll()), paneLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // The model (which the web follows) in the same order, with the one classification's counts.
    QStringList modelLines;
    for (const LogEntry& entry : model.position(3).recentLog()) modelLines << entry.text;
    EXPECT_EQ(modelLines, shown);
    EXPECT_EQ(model.choreCounts(), counted);
    // The day's chores, as the dailies alert reads them: successes and "done already", no failures.
    EXPECT_EQ(model.chores().takeChanged(3),
              (DayChores{{{QStringLiteral("祈福"), 1}, {QStringLiteral("内政征收"), 1}}, {QStringLiteral("签到")}}));

    // The history: every shown line with its origin, and the same outcomes, from the engine's lines alone.
    EXPECT_EQ(column(options.path, QStringLiteral("SELECT text || ' ' || origin FROM log_lines ORDER BY rowid")), origins);
    QStringList outcomes;
    for (const Line& line : lines) {
        if (line.outcome) outcomes << QString::fromUtf8(line.outcome);
    }
    EXPECT_EQ(column(options.path, QStringLiteral("SELECT chore || ' ' || CASE success WHEN 1 THEN 'success'"
                                                  " WHEN 2 THEN 'already' ELSE 'failure' END FROM outcomes ORDER BY rowid")),
              outcomes);
}

}  // namespace
}  // namespace norr::gui
