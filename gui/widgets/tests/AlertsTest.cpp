// The alerts: each kind fires once per trouble, is armed again by a new link, respects its switch, and
// the daily one comes once per position and day (the day from the clock seam); the [alerts] loader; and
// the wiring from the engine's lines and the page's messages to the position's log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <json/value.h>

#include "Clock.h"
#include "FakeEngine.h"
#include "MessagingBrowser.h"
#include "Gbk.h"
#include "SettingsDocument.h"
#include "SettingsKeys.h"
#include "alerts/AlertSettings.h"
#include "alerts/Alerts.h"
#include "alerts/DailyChores.h"
#include "history/ChoreOutcomes.h"
#include "history/HistoryWriter.h"
#include "settings/SettingsStore.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/EngineRouter.h"
#include "app/ShellParts.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

namespace keys = norr::SettingsKeys;

const QString kLoginRefused = QStringLiteral("窗口信息: 服务器繁忙，3秒后返回登录页面");

// A settings document with these daily chores switched on.
Json::Value settingsWith(bool signin, bool boss, bool hauling) {
    Json::Value document = norr::defaultSettingsDocument();
    document[keys::kSectionBasic][keys::kAutoSignin] = signin ? 1 : 0;
    document[keys::kSectionMilitary][keys::kWorldBoss] = boss ? 1 : 0;
    document[keys::kSectionMilitary][keys::kBattlefieldHauling] = hauling ? 1 : 0;
    return document;
}

class AlertsTest : public ::testing::Test {
protected:
    AlertsTest() { clock.setLocalTime({2026, 3, 2, 14, 10, 0, 0, 0}); }

    std::unique_ptr<Alerts> make(AlertSettings settings = {}) {
        Alerts::Sinks sinks;
        sinks.log = [this](int position, const QString& text) { logged << QStringLiteral("%1 %2").arg(position).arg(text); };
        sinks.notify = [this](const QString& title, const QString& text) { notified << title + QStringLiteral(" | ") + text; };
        sinks.positionSettings = [this](int) { return settings_; };
        sinks.characterName = [this](int position) { return position == 1 ? name_ : QString(); };
        sinks.model = &model;
        return std::make_unique<Alerts>(settings, tally, std::move(sinks));
    }
    void success(int position, const char* logLine) {
        tally.count(position, *classifyEngineLine(EngineLine::Log, QString::fromUtf8(logLine)));
    }

    norr::ManualClock clock;
    norr::ScopedClock scopedClock{clock};
    ChoreTally tally;
    ProgramModel model{QString(), QStringLiteral("2.02")};
    Json::Value settings_ = settingsWith(true, true, false);
    QString name_ = QStringLiteral("北风");
    QStringList logged;
    QStringList notified;
};

TEST_F(AlertsTest, ARefusedLoginAlertsOnceUntilThePositionLinksAgain) {
    auto alerts = make();
    alerts->pageMessage(1, kLoginRefused);
    alerts->pageMessage(1, kLoginRefused);
    alerts->pageMessage(1, QStringLiteral("窗口信息: 找不到游戏资源"));  // the watchdog's business
    alerts->pageMessage(2, QStringLiteral("窗口信息: DebugInfo:Const"));
    EXPECT_EQ(logged, QStringList{QStringLiteral("1 提醒: 登录失败（服务器繁忙）")});
    EXPECT_EQ(notified, QStringList{QStringLiteral("Norrwisp 位置1 北风 | 登录失败（服务器繁忙）")});

    alerts->observeLink(1, true);
    alerts->pageMessage(1, kLoginRefused);
    EXPECT_EQ(logged.size(), 2);
}

TEST_F(AlertsTest, APositionThatStopsPlayingAlertsOncePerStop) {
    auto alerts = make();
    // Never linked: not linked is no news (the watchdog's reload will be).
    alerts->observeLink(2, false);
    alerts->observeLink(2, false);
    EXPECT_TRUE(logged.isEmpty());

    alerts->observeLink(2, true);
    alerts->observeLink(2, false);  // one look may be a window closing
    EXPECT_TRUE(logged.isEmpty());
    alerts->observeLink(2, false);
    alerts->watchdogRestarted(2, QStringLiteral("连接断开60秒后仍未恢复"));
    alerts->observeLink(2, false);
    EXPECT_EQ(logged, QStringList{QStringLiteral("2 提醒: 已停止挂机（连接已断开）")});
    EXPECT_EQ(notified, QStringList{QStringLiteral("Norrwisp 位置2 | 已停止挂机（连接已断开）")});

    // Linked again, then the watchdog reloads a stuck robot: one alert, and the link its reload drops
    // is not a second one.
    alerts->observeLink(2, true);
    alerts->watchdogRestarted(2, QStringLiteral("等待回复4131已超过600秒"));
    alerts->observeLink(2, false);
    alerts->observeLink(2, false);
    EXPECT_EQ(logged.size(), 2);
    EXPECT_EQ(logged.last(), QStringLiteral("2 提醒: 已停止挂机（等待回复4131已超过600秒）"));

    // A window closed and opened again starts afresh.
    alerts->observeLink(2, std::nullopt);
    alerts->watchdogRestarted(2, QStringLiteral("页面载入120秒后仍未连上"));
    EXPECT_EQ(logged.size(), 3);
}

TEST_F(AlertsTest, DailyChoresDoneAlertOncePerPositionAndDay) {
    auto alerts = make();
    success(1, "已经签到");
    alerts->checkDailies();
    EXPECT_TRUE(logged.isEmpty());  // the world boss is still to come

    success(1, "打世界boss完毕");
    success(1, "未进入世界boss");  // a failure counts for nothing
    alerts->checkDailies();
    success(1, "打世界boss完毕");
    alerts->checkDailies();
    EXPECT_EQ(logged, QStringList{QStringLiteral("1 提醒: 今日日常已全部完成（签到、世界boss）")});

    // The next day starts from nothing.
    clock.setLocalTime({2026, 3, 3, 0, 5, 0, 0, 0});
    success(1, "打世界boss完毕");
    alerts->checkDailies();
    EXPECT_EQ(logged.size(), 1);
    success(1, "正在执行: 执行签到任务");
    alerts->checkDailies();
    EXPECT_EQ(logged.size(), 2);

    // Hauling counts twice a day; a position with no daily chore switched on is never done.
    settings_ = settingsWith(false, false, true);
    success(2, "战场拉矿成功");
    alerts->checkDailies();
    EXPECT_EQ(logged.size(), 2);
    success(2, "战场拉矿成功");
    alerts->checkDailies();
    EXPECT_EQ(logged.last(), QStringLiteral("2 提醒: 今日日常已全部完成（战场拉矿）"));
    settings_ = settingsWith(false, false, false);
    success(3, "已经签到");
    alerts->checkDailies();
    EXPECT_EQ(logged.size(), 3);
}

TEST_F(AlertsTest, ASwitchedOffKindSaysNothing) {
    struct Case {
        AlertSettings settings;
        int expected;  // alerts of the three kinds below that are on
    };
    int day = 10;
    for (const Case& c : {Case{{false, true, true}, 2}, Case{{true, false, true}, 2}, Case{{true, true, false}, 2},
                          Case{{false, false, false}, 0}}) {
        logged.clear();
        notified.clear();
        clock.setLocalTime({2026, 3, 0, ++day, 22, 0, 0, 0});  // a day of its own: the tally starts afresh
        auto alerts = make(c.settings);
        alerts->pageMessage(1, kLoginRefused);
        alerts->observeLink(2, true);
        alerts->observeLink(2, false);
        alerts->observeLink(2, false);
        success(3, "已经签到");
        success(3, "打世界boss完毕");
        alerts->checkDailies();
        EXPECT_EQ(logged.size(), c.expected);
        EXPECT_EQ(notified.size(), c.expected);
    }
    EXPECT_EQ(model.alerts().size(), 6u);  // what was given, and only that
}

TEST_F(AlertsTest, EveryAlertGivenIsRaisedInTheModelAsTheTrayShowsIt) {
    auto alerts = make();
    alerts->pageMessage(1, kLoginRefused);
    alerts->observeLink(2, true);
    alerts->watchdogRestarted(2, QStringLiteral("连接断开60秒后仍未恢复"));
    success(1, "已经签到");
    success(1, "打世界boss完毕");
    alerts->checkDailies();

    QStringList raised;
    for (const AlertEntry& alert : model.alerts()) {
        raised << QStringLiteral("%1 %2 %3 | %4").arg(alert.position).arg(alert.kind, alert.title, alert.text);
    }
    EXPECT_EQ(raised, (QStringList{
                          QStringLiteral("1 login_failed Norrwisp 位置1 北风 | 登录失败（服务器繁忙）"),
                          QStringLiteral("2 stopped_playing Norrwisp 位置2 | 已停止挂机（连接断开60秒后仍未恢复）"),
                          QStringLiteral("1 dailies_done Norrwisp 位置1 北风 | 今日日常已全部完成（签到、世界boss）"),
                      }));
    // The same title and text as the tray's notifications, alert for alert.
    ASSERT_EQ(notified.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(raised[i].endsWith(notified[i])) << raised[i].toStdString();
    }
}

TEST_F(AlertsTest, TheTrayGetsPlainEscapedTextOfOneLineCapped) {
    struct Case {
        const char* name;
        QString character;
        QString reason;  // what the page says before "，3秒后返回登录页面"
        QString notified;
    };
    const QString many(300, QLatin1Char('x'));
    const Case cases[] = {
        {"markup in the name and the message", QStringLiteral("<img src=/etc/passwd>&"), QStringLiteral("<b>忙</b>"),
         QStringLiteral("Norrwisp 位置1 &lt;img src=/etc/passwd&gt;&amp; | 登录失败（&lt;b&gt;忙&lt;/b&gt;）")},
        {"line breaks", QStringLiteral("北风"), QStringLiteral("忙\n\u2028再试"),
         QStringLiteral("Norrwisp 位置1 北风 | 登录失败（忙  再试）")},
        {"a long message", QStringLiteral("北风"), many,
         QStringLiteral("Norrwisp 位置1 北风 | 登录失败（") + many.left(195) + QStringLiteral("…[截断]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        name_ = c.character;
        notified.clear();
        auto alerts = make();
        alerts->pageMessage(1, QStringLiteral("窗口信息: ") + c.reason + QStringLiteral("，3秒后返回登录页面"));
        EXPECT_EQ(notified, QStringList{c.notified});
    }
}

TEST(AlertSettingsTest, ReadsItsGroupWithEveryAlertOnUnlessSwitchedOff) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("norrwisp.ini"));
    struct Case {
        const char* ini;
        bool login, stopped, dailies;
    };
    const Case cases[] = {
        {"", true, true, true},
        {"[alerts]\nlogin_failed=false\nstopped_playing=off\ndailies_done=0\n", false, false, false},
        {"[alerts]\nlogin_failed=maybe\nstopped_playing=\ndailies_done=NO\n", true, true, false},
        {"[watchdog]\nlogin_failed=false\n", true, true, true},
    };
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        file.close();
        const AlertSettings settings = loadAlertSettings(readIniValues(path));
        EXPECT_EQ(settings.loginFailed, c.login) << c.ini;
        EXPECT_EQ(settings.stoppedPlaying, c.stopped) << c.ini;
        EXPECT_EQ(settings.dailiesDone, c.dailies) << c.ini;
    }
    EXPECT_TRUE(loadAlertSettings(readIniValues(dir.filePath(QStringLiteral("missing.ini")))).dailiesDone);
}

TEST(DailyChoresTest, NamesFamiliesOfTheOutcomeTable) {
    const std::vector<DailyChore> all = switchedOnDailies(settingsWith(true, true, true));
    ASSERT_EQ(all.size(), 3u);
    for (const DailyChore& chore : all) {
        EXPECT_TRUE(choreFamilies().contains(chore.family)) << chore.family.toStdString();
    }
    EXPECT_TRUE(switchedOnDailies(norr::defaultSettingsDocument()).empty());
}

// The program's parts wired as the application wires them (the history, when given, first), with the
// sign-in switched on for position 1 in the settings file of `dir`, and position 1 open.
struct WiredProgram {
    WiredProgram(const QTemporaryDir& dir, HistoryWriter* history = nullptr)
        : settings(dir.filePath(QStringLiteral("data")).toStdString(), commandSink(engine)) {
        settings.savePosition(1, settingsWith(true, false, false));
        shell.setHistory(history);
        shell.setEngine(&engine);
        shell.setSettings(&settings);
        shell.setModel(&model);
        // The parts that read the contexts come once these are set.
        shell.makeAlerts();
        router = std::make_unique<EngineRouter>(shell.routing);
        browsers = std::make_unique<test::MessagingBrowsers>(shell.windows);
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
        frame->openPosition(1);
    }

    test::FakeEngine engine;
    SettingsStore settings;
    ProgramModel model{QString(), QStringLiteral("2.02")};
    ShellParts shell;
    std::unique_ptr<EngineRouter> router;
    std::unique_ptr<test::MessagingBrowsers> browsers;
    std::unique_ptr<CMainFrame> frame;
};

TEST(AlertsWiringTest, PageMessagesAndEngineLinesReachThePositionsLog) {
    norr::ManualClock clock;
    norr::ScopedClock scopedClock{clock};
    QTemporaryDir dir;
    WiredProgram program(dir);
    ProgramModel& model = program.model;
    EngineRouter& router = *program.router;
    CMainFrame& frame = *program.frame;
    test::MessagingBrowsers& browsers = *program.browsers;
    ASSERT_NE(browsers.last, nullptr);

    emit browsers.last->pageMessage(kLoginRefused);
    router.onLog(1, norr::toGbk("已经签到").c_str());
    model.takeSnapshots();  // the alerts look after each second's snapshots
    const QString log = frame.findFrame(1)->view()->state().logText();
    EXPECT_TRUE(log.contains(QStringLiteral("位置1: 提醒: 登录失败（服务器繁忙）"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("位置1: 提醒: 今日日常已全部完成（签到）"))) << log.toStdString();

    // The model holds both alerts as the tray shows them.
    ASSERT_EQ(model.alerts().size(), 2u);
    const AlertEntry& login = model.alerts()[0];
    EXPECT_EQ(login.position, 1);
    EXPECT_EQ(login.kind, QStringLiteral("login_failed"));
    EXPECT_EQ(login.title, QStringLiteral("Norrwisp 位置1"));
    EXPECT_EQ(login.text, QStringLiteral("登录失败（服务器繁忙）"));
    EXPECT_EQ(model.alerts()[1].kind, QStringLiteral("dailies_done"));
    EXPECT_EQ(model.alerts()[1].text, QStringLiteral("今日日常已全部完成（签到）"));
}

// A reload the user asks for (the line command, the API, the dashboard's button: all the window's reload)
// drops the link as a watchdog's does, but only the watchdog's is an alert for the push channels.
TEST(AlertsWiringTest, AUserReloadIsNoAlertWhileAWatchdogReloadStillIs) {
    norr::ManualClock clock;
    norr::ScopedClock scopedClock{clock};
    test::FakeEngine engine;
    ProgramModel model(QString(), QStringLiteral("2.02"));
    model.setSnapshotSource([&engine](int position) { return engine.robotSnapshot(position); });
    ShellParts shell;
    shell.setEngine(&engine);
    shell.setModel(&model);
    test::MessagingBrowsers browsers{shell.windows};
    shell.makeAlerts();
    CMainFrame frame(shell.frame, QStringLiteral("2.02"));
    frame.openPosition(1);
    CNorrZandrelWindowView& view = *frame.findFrame(1)->view();
    engine.snapshots[1] = R"({"robotId":1,"ready":true,"running":true,"awaitCode":0,"awaitMs":0})";
    auto link = [&] {
        view.watchdog().linkReported();
        model.takeSnapshots();
        ASSERT_TRUE(model.position(1).linked());
    };
    link();

    ASSERT_TRUE(frame.actions().reload(1).ok);
    for (int look = 0; look < 3; ++look) {
        model.takeSnapshots();  // the new page has not linked: the look sees the link gone
    }
    EXPECT_FALSE(model.position(1).linked());
    EXPECT_TRUE(model.alerts().empty());
    EXPECT_FALSE(view.state().logText().contains(QStringLiteral("已停止挂机"))) << view.state().logText().toStdString();

    link();
    emit view.watchdog().restarted(1, QStringLiteral("等待回复4131已超过600秒"));
    model.takeSnapshots();
    ASSERT_EQ(model.alerts().size(), 1u);
    EXPECT_EQ(model.alerts()[0].kind, QStringLiteral("stopped_playing"));
    EXPECT_EQ(model.alerts()[0].text, QStringLiteral("已停止挂机（等待回复4131已超过600秒）"));
}

// Restarts that reuse one history file: the engine asks for the day's sign-in after every start (its
// counts are in memory) and is told "已经签到"; the day's alert came with the first run and does not
// come again that day, whatever the later runs hear, and comes again the next day.
TEST(AlertsWiringTest, TheDailyAlertComesOncePerDayAcrossRestartsOfOneHistory) {
    norr::ManualClock clock{1000, {2026, 3, 0, 2, 9, 0, 0, 0}};
    norr::ScopedClock scopedClock{clock};
    QTemporaryDir dir;
    int alerts = 0;
    // One run of the program: its parts wired as the application wires them, the history reused.
    auto run = [&](std::initializer_list<const char*> lines) {
        HistoryWriter::Options options;
        options.path = dir.filePath(QStringLiteral("history.db"));
        HistoryWriter history(options);
        WiredProgram program(dir, &history);
        for (const char* line : lines) {
            program.router->onLog(1, norr::toGbk(line).c_str());
            QCoreApplication::processEvents();
            program.model.takeSnapshots();
            clock.advance(60 * 1000);
        }
        for (const AlertEntry& alert : program.model.alerts()) {
            alerts += alert.kind == QLatin1String("dailies_done") ? 1 : 0;
        }
    };
    run({"正在执行: 执行签到任务"});
    EXPECT_EQ(alerts, 1);
    run({"已经签到"});
    run({"已经签到", "正在执行: 执行签到任务"});  // even a second sign-in reported the same day
    EXPECT_EQ(alerts, 1);
    clock.setLocalTime({2026, 3, 0, 3, 9, 0, 0, 0});
    run({"正在执行: 执行签到任务"});
    EXPECT_EQ(alerts, 2);
    run({"已经签到"});
    EXPECT_EQ(alerts, 2);
}

}  // namespace
}  // namespace norr::gui
