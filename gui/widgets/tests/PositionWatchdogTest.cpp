// The position watchdog's state machine on a manual clock, with the robot snapshots of a recording
// engine handed to it once a second as the state model hands them; its limits from norrwisp.ini; the
// snapshot reader.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <QFile>
#include <QSqlQuery>
#include <string>
#include <utility>
#include <vector>

#include "Clock.h"
#include "Gbk.h"
#include "CountingBrowser.h"
#include "FakeEngine.h"
#include "MessagingBrowser.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/EngineRouter.h"
#include "app/ShellParts.h"
#include "shell/PositionWatchdog.h"
#include "engine/RobotSnapshot.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryWriter.h"
#include "shell/WatchdogSettings.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

const char* const kReady = R"({"robotId":2,"ready":true,"running":true,"awaitCode":0,"awaitMs":0})";
const char* const kNotReady = R"({"robotId":2,"ready":false,"running":false,"awaitCode":0,"awaitMs":0})";
// These two sit on either side of the default reply limit of 600 s: 599000 ms leaves the position
// alone, while 600000 ms already counts as overdue, so the limit itself is included.
const char* const kAwait599 = R"({"robotId":2,"ready":true,"running":true,"awaitCode":4131,"awaitMs":599000})";
const char* const kAwait600 = R"({"robotId":2,"ready":true,"running":true,"awaitCode":4131,"awaitMs":600000})";
// An empty text parses to no snapshot at all, which the watchdog takes as the robot being gone.
const char* const kNone = "";

// One thing that happens to a position.
struct Step {
    enum Kind { Wait, Robot, Ready, Message, ReloadCommand } kind;
    int seconds = 0;   // Wait: how long, looked at once a second as the window's timer does
    std::string text;  // Robot: the engine's snapshot ("" none); Message: the page's message
};
Step wait(int seconds) { return {Step::Wait, seconds, {}}; }
Step robot(const char* json) { return {Step::Robot, 0, json}; }
Step ready() { return {Step::Ready, 0, {}}; }
Step message(const char* text) { return {Step::Message, 0, text}; }
Step reloadCommand() { return {Step::ReloadCommand, 0, {}}; }
// The page links: the robot is there and reported ready.
std::vector<Step> link() { return {robot(kReady), ready()}; }

// Joins two scripts, taking the first by value so that the caller's list stays as it was. A bare
// brace list cannot be an operand of +, which is why the cases below spell out
// std::vector<Step>{...} wherever they join something to link().
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PositionWatchdogTest : public ::testing::Test {
protected:
    // Builds a watchdog for position 2 whose hooks only take notes: a reload is stored as the
    // second it happened in, and nothing is loaded. The hooks write to the fixture's lists, so a
    // test that makes several watchdogs has to clear those lists in between. The optional third
    // hook, run on giving up, is left out here.
    std::unique_ptr<PositionWatchdog> makeWatchdog(const WatchdogSettings& settings) {
        return std::make_unique<PositionWatchdog>(
            2, settings,
            PositionWatchdog::Hooks{[this] { reloadTimes.push_back(elapsedS); },
                                    [this](const QString& line) { logLines.push_back(line.toStdString()); }});
    }

    // Plays a script against the watchdog. Time passes in Wait steps alone; the other steps happen
    // within the current second. A Robot step merely changes what the next look will find, so it
    // needs a Wait after it to have an effect, whereas reports, messages and reload commands reach
    // the watchdog directly.
    void run(PositionWatchdog& watchdog, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Wait:
                for (int s = 0; s < step.seconds; ++s) {
                    // The clock and the counter move before the look, so a reload made during the
                    // look is noted under the second just reached. A page that loaded at 0 with a
                    // limit of 120 s is therefore reloaded in the 120th look and noted as 120.
                    clock.advance(1000);
                    ++elapsedS;
                    watchdog.look(parseRobotSnapshot(engine.describeRobot(2)));
                }
                break;
            case Step::Robot: engine.snapshots[2] = step.text; break;
            case Step::Ready: watchdog.linkReported(); break;
            case Step::Message: watchdog.pageMessage(QString::fromStdString(step.text)); break;
            case Step::ReloadCommand: watchdog.pageReloaded(); break;
            }
        }
    }

    std::string log() const {
        std::string all;
        for (const std::string& line : logLines) all += line + "\n";
        return all;
    }

    // Has to stay above useClock: members are built in order of declaration, and useClock is given
    // this clock when it is built. On destruction the order is reversed, so useClock goes first.
    ManualClock clock{5000};
    ScopedClock useClock{clock};
    test::FakeEngine engine;
    int elapsedS = 0;
    std::vector<int> reloadTimes;  // seconds after the page first loaded
    std::vector<std::string> logLines;
};

TEST_F(PositionWatchdogTest, ReloadsAStalledPositionAndOnlyThen) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> reloads;    // when the page was reloaded, in seconds
        const char* state;           // afterwards
        std::vector<const char*> logged;  // texts of the log lines, in order
    };
    // A lost link is noticed by the first look after the robot went, and its 60 s run from there.
    // With the robot gone after second 10, the loss is seen at 11 and the reload comes at 71. That
    // is why such cases wait 61 s, and why coming back after 50 s is still in time. A fatal page
    // message needs no look: sent at 20, it reloads at 20.
    const std::vector<Case> cases = {
        {"links in time and plays on", std::vector<Step>{wait(100)} + link() + std::vector<Step>{wait(900)}, {},
         "linked", {}},
        {"never links", {wait(121)}, {120}, "loading",
         {"看门狗: 页面载入120秒后仍未连上", "看门狗: 重新载入游戏页面（第1次）"}},
        {"a robot without its ready report is the old page's",
         std::vector<Step>{robot(kReady), wait(121)}, {120}, "loading", {"页面载入120秒后仍未连上"}},
        {"the robot of the page before a reload does not count",
         link() + std::vector<Step>{wait(10), reloadCommand(), wait(121)}, {130}, "loading",
         {"页面载入120秒后仍未连上"}},
        {"a lost link that comes back in time",
         link() + std::vector<Step>{wait(10), robot(kNone), wait(50)} + link() + std::vector<Step>{wait(100)}, {},
         "linked", {"看门狗: 连接已断开，60秒内未恢复将重新载入游戏页面", "看门狗: 已重新连上"}},
        {"a robot that is no longer ready is a lost link",
         link() + std::vector<Step>{wait(10), robot(kNotReady), wait(61)}, {71}, "loading",
         {"连接已断开", "看门狗: 连接断开60秒后仍未恢复", "重新载入游戏页面（第1次）"}},
        {"the same robot back without a new ready report stays lost",
         link() + std::vector<Step>{wait(10), robot(kNone), wait(5), robot(kReady), wait(60)}, {71}, "loading",
         {"连接已断开", "连接断开60秒后仍未恢复"}},
        {"a reply awaited just under the limit", link() + std::vector<Step>{robot(kAwait599), wait(300)}, {},
         "linked", {}},
        {"a reply awaited for the limit", link() + std::vector<Step>{wait(5), robot(kAwait600), wait(1)}, {6},
         "loading", {"看门狗: 等待回复4131已超过600秒", "重新载入游戏页面（第1次）"}},
        {"the movie cannot find the game's resources", {wait(20), message("窗口信息: 找不到游戏资源")}, {20},
         "loading", {"看门狗: 游戏页面显示“找不到游戏资源”", "重新载入游戏页面（第1次）"}},
        {"a login error once or twice: the movie retries by itself",
         {message("窗口信息: 服务器繁忙，3秒后返回登录页面"), wait(5), message("窗口信息: 服务器繁忙，3秒后返回登录页面"),
          wait(5)},
         {}, "loading", {}},
        {"a third login error in a row",
         {message("窗口信息: 服务器繁忙，3秒后返回登录页面"), message("窗口信息: 登陆失败，3秒后返回登录页面"), wait(7),
          message("窗口信息: 服务器繁忙，3秒后返回登录页面")},
         {7}, "loading", {"看门狗: 登录连续3次失败（服务器繁忙）"}},
        {"login errors before a link do not add up after it",
         std::vector<Step>{message("窗口信息: 服务器繁忙，3秒后返回登录页面"),
                           message("窗口信息: 服务器繁忙，3秒后返回登录页面"), wait(1)} +
             link() + std::vector<Step>{wait(1), robot(kNone), wait(1), message("窗口信息: 服务器繁忙，3秒后返回登录页面"),
                                         wait(1)},
         {}, "lost", {"连接已断开"}},
        {"fatal texts are ignored while the movie plays",
         link() + std::vector<Step>{wait(2), message("窗口信息: 找不到游戏资源"), wait(2)}, {}, "linked", {}},
        {"other page messages are no trouble", {message("窗口信息: DebugInfo:Const"), wait(10)}, {}, "loading", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine and the clock belong to the fixture and outlive a case. A snapshot left over
        // from the case before would show the new watchdog a robot it should not have. The clock
        // simply runs on, since the expected times are counted from elapsedS.
        engine.snapshots.clear();
        reloadTimes.clear();
        logLines.clear();
        elapsedS = 0;
        auto watchdog = makeWatchdog(WatchdogSettings{});
        run(*watchdog, c.steps);
        EXPECT_EQ(reloadTimes, c.reloads);
        // Counts the watchdog's own reloads. The case with a reload command still expects 1,
        // because the command at second 10 was not the watchdog's doing and only started the load
        // limit anew, giving 10 + 120 = 130.
        EXPECT_EQ(watchdog->restarts(), static_cast<int>(c.reloads.size()));
        EXPECT_EQ(watchdog->stateName().toStdString(), c.state);
        const std::string all = log();
        size_t at = 0;
        for (const char* text : c.logged) {
            // Searches from the start of the previous match, not from its end, so two expected
            // texts may be found in the same line. A text that is missing leaves the position
            // unchanged, and the remaining ones are still checked. Extra log lines pass unnoticed,
            // except in cases that expect no log at all.
            const size_t found = all.find(text, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << all;
            at = found == std::string::npos ? at : found;
        }
        if (c.logged.empty()) {
            EXPECT_EQ(all, "");
        }
    }
}

// The pause before a reload is 0 for the first trouble, then backoffFirstS, then double the last
// one up to backoffMaxS. With 30 and 100 this gives 0, 30, 60, 100, 100, the doubled 120 being cut
// to the cap.
TEST_F(PositionWatchdogTest, PausesGrowBetweenReloadsInARowUpToTheCapAndResetOnceItPlays) {
    WatchdogSettings settings;
    settings.backoffFirstS = 30;
    settings.backoffMaxS = 100;
    auto watchdog = makeWatchdog(settings);

    // A page that never links: reloaded at once, then after each link time-out and a pause of 30, 60,
    // then 100 (capped) seconds.
    run(*watchdog, {wait(120 + 120 + 30 + 120 + 60 + 120 + 100 + 120 + 100)});
    // Every gap is the 120 s load limit plus the pause: 120, then 120+120+30 = 270, 270+120+60 =
    // 450, 450+120+100 = 670 and 670+120+100 = 890. The waits add up to exactly 890, so the last
    // reload falls in the final look and the state is still "loading".
    EXPECT_EQ(reloadTimes, (std::vector<int>{120, 270, 450, 670, 890}));
    EXPECT_NE(log().find("看门狗: 页面载入120秒后仍未连上，30秒后重新载入游戏页面"), std::string::npos) << log();
    EXPECT_NE(log().find("看门狗: 页面载入120秒后仍未连上，100秒后重新载入游戏页面"), std::string::npos) << log();
    EXPECT_EQ(watchdog->stateName().toStdString(), "loading");

    // It links; a link that goes at once still counts in the series (pause 100)...
    run(*watchdog, link() + std::vector<Step>{wait(10), robot(kNone), wait(61)});
    // Ten seconds of play are too short to end the series. The loss is seen one second later and
    // its 60 s run out in the last look, so the watchdog now sits in the pause and has not
    // reloaded yet.
    EXPECT_EQ(watchdog->stateName().toStdString(), "backoff");
    EXPECT_EQ(watchdog->nextPauseS(), 100);
    EXPECT_EQ(reloadTimes.size(), 5u);
    // ...and a page that links during the pause is taken as it is: no reload.
    run(*watchdog, link() + std::vector<Step>{wait(1)});
    EXPECT_EQ(watchdog->stateName().toStdString(), "linked");
    EXPECT_EQ(reloadTimes.size(), 5u);

    // A minute of play ends the series: the next trouble reloads at once again.
    run(*watchdog, {wait(60), robot(kNone), wait(61)});
    // The loss is seen in the first of the 61 looks and the reload comes in the last one, with no
    // pause in between. The pause due after that is back at the first step, 30.
    EXPECT_EQ(reloadTimes.size(), 6u);
    EXPECT_EQ(watchdog->nextPauseS(), 30);
}

TEST_F(PositionWatchdogTest, SignalsEveryReloadWithItsReason) {
    auto watchdog = makeWatchdog(WatchdogSettings{});
    std::vector<std::pair<int, QString>> restarted;
    QObject::connect(watchdog.get(), &PositionWatchdog::restarted,
                     [&](int position, const QString& reason) { restarted.emplace_back(position, reason); });
    // The first reload comes at 120. The link made at 121 lasts only two seconds, so the series
    // goes on: the loss is seen at 124, its limit ends at 184, and the 30 s pause puts the second
    // reload at 214, the last second of this script.
    run(*watchdog, std::vector<Step>{wait(121)} + link() +
                       std::vector<Step>{wait(2), robot(kNone), wait(61 + 30)});
    ASSERT_EQ(restarted.size(), 2u);
    EXPECT_EQ(restarted[0].first, 2);
    EXPECT_EQ(restarted[0].second, QStringLiteral("页面载入120秒后仍未连上"));
    EXPECT_EQ(restarted[1].second, QStringLiteral("连接断开60秒后仍未恢复"));
}

// Each of these would make an enabled watchdog reload: 1000 s without a link, a fatal message and
// a reply overdue by the limit. The link is tracked all the same. A ready robot in the snapshot
// does not make it fresh; the ready report does, at once and without a look, and a page reload
// takes it back.
TEST_F(PositionWatchdogTest, SwitchedOffItNeverActsButStillTracksTheLink) {
    WatchdogSettings settings;
    settings.enabled = false;
    auto watchdog = makeWatchdog(settings);
    run(*watchdog, {wait(1000), message("窗口信息: 找不到游戏资源"), robot(kAwait600), wait(10)});
    EXPECT_TRUE(reloadTimes.empty());
    EXPECT_EQ(log(), "");
    EXPECT_EQ(watchdog->stateName().toStdString(), "off");
    EXPECT_FALSE(watchdog->freshLink());
    run(*watchdog, {ready()});
    EXPECT_TRUE(watchdog->freshLink());
    run(*watchdog, {reloadCommand()});
    EXPECT_FALSE(watchdog->freshLink());
}

TEST_F(PositionWatchdogTest, APositionWindowReloadsThroughItsBrowserLogsAndPlaysOnAfterTheReload) {
    ProgramModel model(QString(), QStringLiteral("2.02"));
    model.setSnapshotSource([this](int position) { return engine.robotSnapshot(position); });
    ShellParts shell;
    shell.setEngine(&engine);
    shell.setModel(&model);
    int reloads = 0;
    // Set before openPosition(1) makes the window and its browser, so that the window's reloads
    // end up in the local counter.
    shell.windows.browserFactory = [&reloads](const BrowserSite&) { return std::make_unique<test::CountingBrowser>(reloads); };
    EngineRouter router(shell.routing);
    shell.makeAlerts();
    CMainFrame frame(shell.frame, QStringLiteral("2.02"));
    frame.openPosition(1);
    CNorrZandrelWindowView& view = *frame.findFrame(1)->view();
    const ZDEng::PlayerInfo player;
    // One second of the program. Queued reports are delivered first, so that the window's timer
    // finds a ready report in the model; takeSnapshots comes last and is what gives the watchdog
    // its look.
    const auto second = [&] {
        clock.advance(1000);
        QCoreApplication::processEvents();  // the engine's reports, queued for the model
        view.onTimer();
        model.takeSnapshots();
    };

    // Ready and playing.
    engine.snapshots[1] = R"({"robotId":1,"ready":true,"running":true,"awaitCode":0,"awaitMs":0})";
    router.onCommand(1, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
    second();
    view.runButton()->click();
    ASSERT_TRUE(view.isRunning());

    // The link goes and stays away: the watchdog reloads the page after its limit.
    engine.snapshots.erase(1);
    // The first of these seconds notices the loss and the 61st completes the 60 s limit. As it is
    // the first trouble of the series, the reload follows without a pause.
    for (int s = 0; s < 61; ++s) second();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(view.watchdog().restarts(), 1);
    EXPECT_TRUE(view.state().logText().contains(QStringLiteral("位置1: 看门狗: 连接断开60秒后仍未恢复")))
        << view.state().logText().toStdString();

    // The new page links: auto-play is switched on again without anyone pressing the button.
    engine.commands.clear();
    engine.snapshots[1] = R"({"robotId":1,"ready":true,"running":false,"awaitCode":0,"awaitMs":0})";
    router.onCommand(1, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
    second();
    EXPECT_TRUE(view.isRunning());
    EXPECT_EQ(engine.commands, std::vector<std::string>{"{\"cmd\":1,\"isRun\":true,\"robotId\":1}\n"});
    EXPECT_EQ(view.watchdog().stateName().toStdString(), "linked");
    // The model knows what the watchdog knows, and counted its reload.
    EXPECT_EQ(model.position(1).watchdog(), (WatchdogFacts{QStringLiteral("linked"), true, 1, 30}));
    EXPECT_TRUE(model.position(1).linked());
    EXPECT_EQ(model.watchdogReloads(1), 1u);
    const auto& lines = model.position(1).recentLog();
    // The model's entries hold the bare text. The time and the "位置1: " prefix appear in logText(),
    // which is why the check on the window's log above looks for the prefixed form and this one
    // compares for equality without it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogEntry& line) {
        return line.text == QStringLiteral("看门狗: 连接断开60秒后仍未恢复");
    }));
}

// Lines from the engine and lines the program writes itself share one table and are told apart by
// origin: 0 for the engine's, 1 for the program's. Chores must be read from the engine's lines
// alone, or the watchdog's and the alert's texts could change the counts.
TEST_F(PositionWatchdogTest, AWindowsWatchdogLinesAreKeptInTheHistoryAsTheProgramsAndCountNoChore) {
    QTemporaryDir dir;
    HistoryWriter::Options options;
    options.path = dir.filePath(QStringLiteral("history.db"));
    HistoryWriter history(options);
    ProgramModel model(QString(), QStringLiteral("2.02"));
    model.setSnapshotSource([this](int position) { return engine.robotSnapshot(position); });
    ShellParts shell;
    shell.setEngine(&engine);
    shell.setModel(&model);
    shell.setHistory(&history);
    int reloads = 0;
    shell.windows.browserFactory = [&reloads](const BrowserSite&) { return std::make_unique<test::CountingBrowser>(reloads); };
    shell.makeAlerts();
    EngineRouter router(shell.routing);
    CMainFrame frame(shell.frame, QStringLiteral("2.02"));
    frame.openPosition(1);
    // The engine's log text arrives as GBK bytes, so the test converts its literal before handing
    // it to the router.
    router.onLog(1, norr::toGbk("祈福成功").c_str());
    // The page never links: past the load limit the watchdog says so and reloads it, and the alert tells.
    for (int s = 0; s < 121; ++s) {
        clock.advance(1000);
        QCoreApplication::processEvents();
        model.takeSnapshots();
    }
    ASSERT_EQ(reloads, 1);
    // Lines still waiting in the writer would be missing from the second connection's view, so
    // they have to be written out before it reads.
    history.flush();

    HistoryConnection connection(QStringLiteral("check"));
    ASSERT_TRUE(openHistoryForReading(connection, options.path));
    // Returns the first column of each row as text. The queries below join their fields into one
    // string, so a whole row can be compared at once.
    const auto column = [&](const char* sql) {
        QStringList values;
        QSqlQuery query(connection.db());
        // EXPECT instead of ASSERT: a fatal assertion leaves with a plain return, which does not
        // compile in a lambda that returns a list.
        EXPECT_TRUE(query.exec(QString::fromUtf8(sql))) << sql;
        while (query.next()) values << query.value(0).toString();
        return values;
    };
    EXPECT_EQ(column("SELECT origin || ' ' || text FROM log_lines WHERE position = 1 ORDER BY rowid"),
              (QStringList{QStringLiteral("0 祈福成功"), QStringLiteral("1 看门狗: 页面载入120秒后仍未连上"),
                           QStringLiteral("1 看门狗: 重新载入游戏页面（第1次）"),
                           QStringLiteral("1 提醒: 已停止挂机（页面载入120秒后仍未连上）")}));
    // The chores are the engine's alone, in the history and in the model.
    EXPECT_EQ(column("SELECT chore || ' ' || success FROM outcomes"), QStringList{QStringLiteral("祈福 1")});
    EXPECT_EQ(model.choreCounts(),
              (QHash<QString, quint64>{{ProgramModel::choreKeyText(1, QStringLiteral("祈福"), ChoreResult::Success), 1}}));
}

// The path from a browser's pageMessage to the watchdog of its window. The reload is checked right
// after the signal, with no clock step or event loop in between, so the whole chain has to be
// direct. The position is not linked, otherwise the text would be ignored.
TEST_F(PositionWatchdogTest, APositionWindowHearsTheMoviesFatalTextFromItsBrowser) {
    ProgramModel model(QString(), QStringLiteral("2.02"));
    ShellParts shell;
    shell.setEngine(&engine);
    shell.setModel(&model);
    test::MessagingBrowsers browsers{shell.windows};
    shell.makeAlerts();
    CMainFrame frame(shell.frame, QStringLiteral("2.02"));
    frame.openPosition(1);
    ASSERT_NE(browsers.last, nullptr);

    emit browsers.last->pageMessage(QStringLiteral("窗口信息: 找不到游戏资源"));
    EXPECT_EQ(browsers.reloads, 1);
    EXPECT_EQ(model.position(1).watchdog().restarts, 1);
}

// giveUpAfter counts the reloads of the current series, not of the watchdog's whole life. Once
// that many have been made, the next trouble pauses the position instead of reloading: with 1, the
// page is reloaded at 120 and given up at 240. The value 0 turns this off.
TEST_F(PositionWatchdogTest, GivesUpAfterTheSetNumberOfReloadsInARowAndWaitsForACommand) {
    struct Case {
        const char* name;
        int giveUpAfter;
        std::vector<Step> steps;
        std::vector<int> reloads;
        int pausedAfter;  // the reloads the pause signal names; 0: no pause
    };
    // A page that never links: reloads at 120, 270 (30 s pause), 450 (60 s), 670 (120 s), ...
    const std::vector<Case> cases = {
        {"never: reloads on", 0, {wait(1000)}, {120, 270, 450, 690}, 0},
        {"after 1", 1, {wait(1000)}, {120}, 1},
        {"after 3: the trouble after the third reload pauses", 3, {wait(1000)}, {120, 270, 450}, 3},
        {"a minute of play starts the count again", 2,
         std::vector<Step>{wait(121)} + link() + std::vector<Step>{wait(61), robot(kNone), wait(61 + 1000)},
         {120, 243, 393}, 2},
        {"a link while paused does not resume it", 1,
         std::vector<Step>{wait(241)} + link() + std::vector<Step>{wait(10), robot(kNone), wait(500)}, {120}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reloadTimes.clear();
        logLines.clear();
        elapsedS = 0;
        engine.snapshots.erase(2);
        WatchdogSettings settings;
        settings.giveUpAfter = c.giveUpAfter;
        int pausePlays = 0;
        // Built by hand because makeWatchdog passes two hooks and this test needs the third, which
        // is run on giving up. The hook and the pausedAfter signal are counted separately, and
        // both must come exactly once.
        auto watchdog = std::make_unique<PositionWatchdog>(
            2, settings,
            PositionWatchdog::Hooks{[this] { reloadTimes.push_back(elapsedS); },
                                    [this](const QString& line) { logLines.push_back(line.toStdString()); },
                                    [&pausePlays] { ++pausePlays; }});
        std::vector<int> paused;
        QObject::connect(watchdog.get(), &PositionWatchdog::pausedAfter, [&](int position, int reloads) {
            EXPECT_EQ(position, 2);
            paused.push_back(reloads);
        });
        run(*watchdog, c.steps);
        // Without giving up, the fourth reload comes at 450+120+120 = 690 and a fifth would be due
        // at 690+120+240 = 1050, after the script ends. In the case with a minute of play, the
        // loss seen at 183 reloads at 243 without a pause, the next reload is at 243+120+30 = 393,
        // and the trouble at 513 gives up with 2, as the reload at 120 belonged to the earlier
        // series.
        EXPECT_EQ(reloadTimes, c.reloads) << log();
        EXPECT_EQ(paused, c.pausedAfter ? std::vector<int>{c.pausedAfter} : std::vector<int>{});
        EXPECT_EQ(pausePlays, c.pausedAfter ? 1 : 0);
        EXPECT_EQ(watchdog->paused(), c.pausedAfter != 0);
        if (c.pausedAfter) {
            EXPECT_NE(log().find("看门狗: 页面载入120秒后仍未连上，已连续重新载入" + std::to_string(c.pausedAfter) +
                                 "次仍未恢复，停止挂机，不再重新载入"),
                      std::string::npos)
                << log();
        }
    }
}

TEST_F(PositionWatchdogTest, APausedPositionResumesOnAReloadOrAResumeWithAFreshCount) {
    WatchdogSettings settings;
    settings.giveUpAfter = 2;
    auto watchdog = makeWatchdog(settings);
    // Reloads at 120 and 270; the third trouble, at 390, pauses the position, and the rest of the
    // 1000 s changes nothing.
    run(*watchdog, {wait(1000)});
    ASSERT_TRUE(watchdog->paused());
    ASSERT_EQ(reloadTimes.size(), 2u);

    // The user's reload: watched again, and two more reloads of its own before it gives up again.
    run(*watchdog, {reloadCommand(), wait(121)});
    EXPECT_EQ(watchdog->stateName().toStdString(), "loading");
    // The reload command cleared the series as well as the pause: the load limit ends 120 s after
    // it and the reload follows at once. The next one comes after another limit and the 30 s
    // pause, and the trouble after that gives up again.
    EXPECT_EQ(reloadTimes.size(), 3u);
    run(*watchdog, {wait(1000)});
    EXPECT_EQ(reloadTimes.size(), 4u);
    EXPECT_TRUE(watchdog->paused());

    // Resumed with its robot linked again: watched as linked.
    run(*watchdog, link());
    EXPECT_TRUE(watchdog->paused());
    // A link made while paused is remembered but does not end the pause. resume() then goes
    // straight to "linked" without a look, and a next pause of 0 means that the next trouble
    // reloads at once.
    watchdog->resume();
    EXPECT_EQ(watchdog->stateName().toStdString(), "linked");
    EXPECT_EQ(watchdog->nextPauseS(), 0);
    // Resumed without a link: a lost link, reloaded after its limit.
    run(*watchdog, {robot(kNone), wait(61)});
    EXPECT_EQ(reloadTimes.size(), 5u);
}

// A window whose watchdog gave up switches auto-play off and reloads no more; the run button,
// `autoplay N on` (the API's too) and `reload N` each resume it, and it plays once linked.
TEST_F(PositionWatchdogTest, APausedPositionWindowStopsPlayingAndResumesOnEachCommand) {
    enum class Resume { RunButton, AutoPlayOn, Reload };
    for (const Resume how : {Resume::RunButton, Resume::AutoPlayOn, Resume::Reload}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The model, shell and frame are new for each way of resuming, but the engine and the
        // clock are the fixture's and carry over. The robot's snapshot is therefore set again
        // below, and the commands are cleared before the part that compares them.
        ProgramModel model(QString(), QStringLiteral("2.02"));
        model.setSnapshotSource([this](int position) { return engine.robotSnapshot(position); });
        ShellParts shell;
        shell.setEngine(&engine);
        shell.setModel(&model);
        shell.windows.watchdog.giveUpAfter = 1;
        int reloads = 0;
        shell.windows.browserFactory = [&reloads](const BrowserSite&) {
            return std::make_unique<test::CountingBrowser>(reloads);
        };
        EngineRouter router(shell.routing);
        shell.makeAlerts();
        CMainFrame frame(shell.frame, QStringLiteral("2.02"));
        frame.openPosition(1);
        CNorrZandrelWindowView& view = *frame.findFrame(1)->view();
        const ZDEng::PlayerInfo player;
        const auto second = [&] {
            clock.advance(1000);
            QCoreApplication::processEvents();
            view.onTimer();
            model.takeSnapshots();
        };
        const char* const linked = R"({"robotId":1,"ready":true,"running":false,"awaitCode":0,"awaitMs":0})";
        engine.snapshots[1] = linked;
        router.onCommand(1, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
        second();
        view.runButton()->click();
        ASSERT_TRUE(view.isRunning());

        // The link goes: one reload, the page never links, and the watchdog gives up.
        engine.snapshots.erase(1);
        // The loss is seen in second 1 and the page reloaded in second 61. The new page reaches
        // its load limit in second 181, where one reload was all that is allowed and the watchdog
        // gives up. One second is left over.
        for (int s = 0; s < 61 + 121; ++s) second();
        EXPECT_EQ(reloads, 1);
        EXPECT_FALSE(view.isRunning());
        EXPECT_EQ(engine.commands.back(), "{\"cmd\":1,\"isRun\":false,\"robotId\":1}\n");
        EXPECT_EQ(model.position(1).watchdog().state, QStringLiteral("paused"));
        // Far longer than the longest default pause of 600 s plus the load limit, so a reload that
        // was merely postponed would show up here.
        for (int s = 0; s < 2000; ++s) second();
        EXPECT_EQ(reloads, 1);
        EXPECT_TRUE(view.runButton()->isEnabled());

        engine.commands.clear();
        // All three must end the same way, including Reload, which does not itself ask for
        // auto-play: the window still has to start playing once the new page links.
        switch (how) {
        case Resume::RunButton: view.runButton()->click(); break;
        case Resume::AutoPlayOn:
            EXPECT_EQ(frame.actions().setAutoPlay(1, true).text, QStringLiteral("autoplay 1 on"));
            break;
        case Resume::Reload: EXPECT_EQ(frame.actions().reload(1).text, QStringLiteral("reloaded 1")); break;
        }
        // Not linked: the page loads again at once, and plays once it links.
        EXPECT_EQ(reloads, 2);
        EXPECT_EQ(model.position(1).watchdog().state, QStringLiteral("loading"));
        engine.snapshots[1] = linked;
        router.onCommand(1, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
        second();
        EXPECT_TRUE(view.isRunning());
        EXPECT_EQ(engine.commands, std::vector<std::string>{"{\"cmd\":1,\"isRun\":true,\"robotId\":1}\n"});
        EXPECT_EQ(model.position(1).watchdog().state, QStringLiteral("linked"));
    }
}

// Each value is judged by itself: a missing, zero, negative or unreadable limit falls back to its
// own default and leaves its neighbours alone. The expected values stand in the order enabled,
// link, relink, reply, first pause, longest pause, give-up count; those left out keep their
// defaults.
TEST(WatchdogSettingsTest, ReadsItsGroupWithDefaultsForWhatIsMissingOrWrong) {
    struct Case {
        const char* ini;
        WatchdogSettings expected;
    };
    const WatchdogSettings defaults;
    // The case with backoff_first_s=900 shows the rule between two settings: the first pause may
    // not exceed the longest, so the default of 600 is raised to 900 instead of the user's value
    // being cut.
    const std::vector<Case> cases = {
        {"", defaults},
        {"[endpoints]\nentry_url=http://x\n", defaults},
        {"[watchdog]\nenabled=false\nlink_timeout_s=90\nrelink_timeout_s=20\nreply_timeout_s=300\n"
         "backoff_first_s=10\nbackoff_max_s=40\n",
         {false, 90, 20, 300, 10, 40}},
        {"[watchdog]\nenabled=off\n", {false, 120, 60, 600, 30, 600}},
        {"[watchdog]\nenabled=maybe\nlink_timeout_s=0\nrelink_timeout_s=-5\nreply_timeout_s=abc\n", defaults},
        {"[watchdog]\nbackoff_first_s=900\n", {true, 120, 60, 600, 900, 900}},
        {"[watchdog]\ngive_up_after=5\n", {true, 120, 60, 600, 30, 600, 5}},
        {"[watchdog]\ngive_up_after=-1\n", defaults},
        {"[watchdog]\ngive_up_after=x\n", defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("norrwisp.ini"));
        // The empty case writes no file at all, so it covers a missing norrwisp.ini. In the
        // others, the end of this block closes the file and writes out its buffer before the
        // settings are read from it.
        if (*c.ini) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.ini);
        }
        const WatchdogSettings got = loadWatchdogSettings(readIniValues(path));
        EXPECT_EQ(got.enabled, c.expected.enabled);
        EXPECT_EQ(got.linkTimeoutS, c.expected.linkTimeoutS);
        EXPECT_EQ(got.relinkTimeoutS, c.expected.relinkTimeoutS);
        EXPECT_EQ(got.replyTimeoutS, c.expected.replyTimeoutS);
        EXPECT_EQ(got.backoffFirstS, c.expected.backoffFirstS);
        EXPECT_EQ(got.backoffMaxS, c.expected.backoffMaxS);
        EXPECT_EQ(got.giveUpAfter, c.expected.giveUpAfter);
    }
}

// Members the reader does not use, such as tasks, do not disturb it. The text as a whole has to be
// a JSON object: empty text, an array and broken JSON give no snapshot, which the watchdog must be
// able to tell from a snapshot full of defaults.
TEST(RobotSnapshotTest, ReadsTheMembersTheHostUsesStrictly) {
    const auto full = parseRobotSnapshot(
        R"({"robotId":3,"ready":true,"running":false,"awaitCode":4131,"awaitMs":12000,"sinceRequestMs":3400,)"
        R"("sinceReplyMs":-1,"tasks":[{"label":"签到","code":4113,"state":"waiting","dueInMs":-200}]})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->robotId, 3);
    EXPECT_TRUE(full->ready);
    EXPECT_FALSE(full->running);
    EXPECT_EQ(full->awaitCode, 4131);
    EXPECT_EQ(full->awaitMs, 12000);

    // A member of the wrong type counts as absent and is not converted: the string "3" gives 0,
    // the number 1 is not true, and 4131.5 is not cut to 4131. The snapshot itself is still
    // returned.
    const auto wrongTypes = parseRobotSnapshot(R"({"robotId":"3","ready":1,"awaitCode":4131.5})");
    ASSERT_TRUE(wrongTypes);
    EXPECT_EQ(wrongTypes->robotId, 0);
    EXPECT_FALSE(wrongTypes->ready);
    EXPECT_EQ(wrongTypes->awaitCode, 0);

    EXPECT_FALSE(parseRobotSnapshot(""));
    EXPECT_FALSE(parseRobotSnapshot("[1,2]"));
    EXPECT_FALSE(parseRobotSnapshot("{not json"));
}

}  // namespace
}  // namespace norr::gui
