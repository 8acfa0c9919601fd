// The schedule in the windows, against a recording engine: the view's rows at each second's snapshot of
// the state model (while it is visible, and at once when shown), its placement
// beside the game page and the kept choice, the positions pane's glance lines, and the `schedule N` and
// `tab 日程` line commands.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <cstring>

#include "Clock.h"
#include "ControlAnswers.h"
#include "FakeEngine.h"
#include "app/ControlChannel.h"
#include "schedule/PositionGlance.h"
#include "schedule/PositionPages.h"
#include "schedule/ScheduleView.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/GameControl.h"
#include "app/ShellParts.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

using test::FakeEngine;

// A snapshot of a playing robot whose levy is due in `levyMs` and whose prayer runs now, its reply
// awaited for `awaitMs` (0: not awaited).
std::string playing(int levyMs, int awaitMs) {
    return R"({"robotId":1,"ready":true,"running":true,"awaitCode":)" + std::to_string(awaitMs ? 4530 : 0) +
           R"(,"awaitMs":)" + std::to_string(awaitMs) +
           R"(,"sinceRequestMs":2000,"sinceReplyMs":5000,"tasks":[
        {"label":"祈祷","code":4530,"reply":4530,"priority":4.1,"quiet":false,"state":"selected","dueInMs":-1500},
        {"label":"签到任务询问","code":4113,"reply":0,"priority":9.2,"quiet":true,"state":"waiting","dueInMs":20000},
        {"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"waiting","dueInMs":)" +
           std::to_string(levyMs) + "}]}";
}

QStringList column(const QTableWidget& table, int column) {
    QStringList out;
    for (int row = 0; row < table.rowCount(); ++row) out << table.item(row, column)->text();
    return out;
}

TEST(ScheduleViewTest, ShowsTheQueueInDueOrderAndCountsDownAtEachTick) {
    FakeEngine engine;
    ProgramModel model(QString(), QStringLiteral("2.02"));
    model.setSnapshotSource([&engine](int position) { return engine.robotSnapshot(position); });
    model.position(1).setOpen(true);
    ScheduleView view(model.position(1));
    view.show();
    model.takeSnapshots();
    EXPECT_EQ(view.stateLabel()->text(), QStringLiteral("未连接"));
    EXPECT_TRUE(view.table()->isHidden());
    EXPECT_EQ(view.table()->rowCount(), 0);

    engine.snapshots[1] = playing(65000, 12000);
    model.takeSnapshots();
    const QTableWidget& table = *view.table();
    EXPECT_FALSE(table.isHidden());
    EXPECT_EQ(view.stateLabel()->text(), QStringLiteral("挂机中"));
    EXPECT_EQ(view.awaitLabel()->text(), QStringLiteral("等待回复4530已12秒"));
    EXPECT_EQ(view.stateLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(column(table, ScheduleView::TaskColumn),
              (QStringList{QStringLiteral("祈祷"), QStringLiteral("签到任务询问"), QStringLiteral("内政征收")}));
    EXPECT_EQ(column(table, ScheduleView::CountdownColumn),
              (QStringList{QStringLiteral("逾期 0:01"), QStringLiteral("0:20"), QStringLiteral("1:05")}));
    EXPECT_EQ(column(table, ScheduleView::StateColumn),
              (QStringList{QStringLiteral("执行中"), QStringLiteral("等待"), QStringLiteral("等待")}));
    EXPECT_EQ(column(table, ScheduleView::CodeColumn),
              (QStringList{QStringLiteral("4530"), QStringLiteral("4113"), QStringLiteral("4131")}));
    EXPECT_TRUE(table.item(0, ScheduleView::TaskColumn)->font().bold());
    EXPECT_FALSE(table.item(2, ScheduleView::TaskColumn)->font().bold());

    // A second later the engine's due times fell by a second, and so do the countdowns; the reply came.
    engine.snapshots[1] = playing(64000, 0);
    model.takeSnapshots();
    EXPECT_EQ(table.item(2, ScheduleView::CountdownColumn)->text(), QStringLiteral("1:04"));
    EXPECT_TRUE(view.awaitLabel()->isHidden());

    // The robot went: the empty state again.
    engine.snapshots.erase(1);
    model.takeSnapshots();
    EXPECT_EQ(view.stateLabel()->text(), QStringLiteral("未连接"));
    EXPECT_EQ(table.rowCount(), 0);

    // Hidden, it leaves the seconds alone, and shows the current one when it is shown again.
    view.hide();
    engine.snapshots[1] = playing(30000, 0);
    model.takeSnapshots();
    EXPECT_EQ(table.rowCount(), 0);
    view.show();
    EXPECT_EQ(column(table, ScheduleView::CountdownColumn).last(), QStringLiteral("0:30"));
}

class PositionScheduleTest : public ::testing::Test {
protected:
    PositionScheduleTest() {
        shell.setEngine(&engine);
        shell.setModel(&model);
        model.setSnapshotSource([this](int position) { return engine.robotSnapshot(position); });
        shell.windows.iniPath = dir.filePath(QStringLiteral("norrwisp.ini"));
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
        frame->show();
    }
    CNorrZandrelWindowView* view(int position) const {
        CChildFrame* child = frame->findFrame(position);
        return child ? child->view() : nullptr;
    }
    // The answers to one command line.
    std::vector<std::string> ask(const QString& line) { return test::controlAnswers(shell.control, *frame, line); }

    QTemporaryDir dir;
    ManualClock clock;
    ScopedClock useClock{clock};
    FakeEngine engine;
    ProgramModel model{QString(), QStringLiteral("2.02")};
    ShellParts shell;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(PositionScheduleTest, TheScheduleIsATabBesideTheGamePageOrBesideItAsTheUserLastChose) {
    frame->openPosition(1);
    PositionPages& pages = *view(1)->pages();
    ASSERT_EQ(pages.placement(), SchedulePlacement::Tab);
    EXPECT_TRUE(pages.tabBar()->isVisible());
    EXPECT_FALSE(pages.schedule()->isVisible());

    // `tab 日程` brings the schedule of the active position to the front.
    EXPECT_EQ(ask(QStringLiteral("tab 日程")), std::vector<std::string>{"control: tab 日程"});
    EXPECT_TRUE(pages.schedule()->isVisible());

    // The user puts it beside the page; a position opened later finds it there.
    pages.schedule()->placementButton()->click();
    EXPECT_EQ(pages.placement(), SchedulePlacement::Side);
    EXPECT_FALSE(pages.tabBar()->isVisible());
    EXPECT_TRUE(pages.schedule()->isVisible());
    EXPECT_EQ(QSettings(shell.windows.iniPath, QSettings::IniFormat).value(QStringLiteral("view/schedule")).toString(),
              QStringLiteral("side"));
    frame->openPosition(2);
    EXPECT_EQ(view(2)->pages()->placement(), SchedulePlacement::Side);

    view(2)->pages()->schedule()->placementButton()->click();
    frame->openPosition(3);
    EXPECT_EQ(view(3)->pages()->placement(), SchedulePlacement::Tab);
}

TEST_F(PositionScheduleTest, ScheduleCommandListsTheQueueWithItsEndLine) {
    frame->openPosition(1);
    frame->openPosition(2);
    engine.snapshots[1] = playing(65000, 12000);
    model.takeSnapshots();
    EXPECT_EQ(ask(QStringLiteral("schedule 1")),
              (std::vector<std::string>{"control: schedule 1 祈祷 -2 selected", "control: schedule 1 签到任务询问 20 waiting",
                                        "control: schedule 1 内政征收 65 waiting",
                                        "control: schedule 1 end tasks=3 robot=yes run=yes await=4530/12s"}));
    EXPECT_EQ(ask(QStringLiteral("schedule 2")),
              std::vector<std::string>{"control: schedule 2 end tasks=0 robot=no run=no await=-"});
    // Asked between two seconds' snapshots, the answer counts from the moment it is given.
    clock.advance(2500);
    EXPECT_EQ(ask(QStringLiteral("schedule 1")),
              (std::vector<std::string>{"control: schedule 1 祈祷 -4 selected", "control: schedule 1 签到任务询问 17 waiting",
                                        "control: schedule 1 内政征收 62 waiting",
                                        "control: schedule 1 end tasks=3 robot=yes run=yes await=4530/14s"}));
    EXPECT_EQ(ask(QStringLiteral("schedule 9")), std::vector<std::string>{"control: unknown schedule 9"});
    EXPECT_EQ(ask(QStringLiteral("schedule")), std::vector<std::string>{"control: unknown schedule"});
}

TEST(PositionGlanceTest, SaysLevelGoldStateAndTheNextChore) {
    SnapshotTask levy;
    levy.label = QStringLiteral("内政征收");
    levy.dueInMs = 299000;
    struct Case {
        GlanceFacts facts;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{}, "未打开"},
        {{true, false, false, false, 0, 0, std::nullopt, false, QString()}, "未连接"},
        {{true, false, false, true, 35, 120000, levy, false, QString()}, "等级 35  金币 120000\n未连接"},
        {{true, true, false, true, 35, 120000, std::nullopt, false, QString()}, "等级 35  金币 120000\n已连接 · 未开始挂机"},
        {{true, true, true, true, 35, 120000, levy, false, QString()}, "等级 35  金币 120000\n挂机中 · 内政征收 4:59"},
        // Playing without its settings: it says so in place of "挂机中".
        {{true, true, true, true, 35, 120000, levy, true, QString()}, "等级 35  金币 120000\n配置文件无法读取 · 内政征收 4:59"},
        {{true, false, false, false, 0, 0, std::nullopt, true, QString()}, "未连接"},
        // A play plan's status is the last line.
        {{true, true, false, true, 35, 120000, std::nullopt, false, QStringLiteral("休息中，09:00 开始")},
         "等级 35  金币 120000\n已连接 · 未开始挂机\n休息中，09:00 开始"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glanceText(c.facts).toStdString(), c.text);
    }
}

TEST_F(PositionScheduleTest, ThePaneShowsEachPositionAtAGlanceAndKeepsItsCaptions) {
    frame->openPosition(1);
    frame->openPosition(2);
    engine.snapshots[1] = playing(65000, 0);
    ZDEng::PlayerInfo player;
    player.nickName = "<b>北风</b>";
    player.grades = 35;
    player.gold = 120000;
    model.position(1).setPlayer(player, true);  // as the engine router queues it
    view(1)->onTimer();  // the window takes the ready report: the link is this page's
    model.takeSnapshots();  // the glance lines follow the second's snapshots
    frame->positionsPane()->panel()->refreshCaptions();

    const NorrGameControlDlg& pane = *frame->positionsPane()->panel();
    EXPECT_EQ(pane.glance(1)->text(), QStringLiteral("等级 35  金币 120000\n挂机中 · 祈祷 逾期 0:01"));
    EXPECT_EQ(pane.glance(1)->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane.glance(2)->text(), QStringLiteral("未连接"));
    EXPECT_EQ(pane.glance(3)->text(), QStringLiteral("未打开"));
    EXPECT_EQ(ask(QStringLiteral("names"))[0], "control: pane 1 位置一： <b>北风</b>");

    // Closing and opening show at once, without waiting for a snapshot (none come with nothing open).
    for (int position : {1, 2}) {
        frame->findFrame(position)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pane.glance(position)->text(), QStringLiteral("未打开"));
    }
    frame->openPosition(3);
    EXPECT_EQ(pane.glance(3)->text(), QStringLiteral("未连接"));
}

}  // namespace
}  // namespace norr::gui
