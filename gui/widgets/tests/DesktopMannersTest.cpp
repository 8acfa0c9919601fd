// How the desktop presents itself: the first start's guidance, the link and save lines in a position's
// log, the glance of a position that does not play, restoring what was open, the exit question, the
// tray menu, windows within the screen and the positions pane's fixed width. Against a recording engine.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <json/reader.h>
#include <set>

#include "Clock.h"
#include "ShellFixture.h"
#include "JsonWriter.h"
#include "config/AppOptions.h"
#include "app/ShellParts.h"
#include "config/IniFile.h"
#include "schedule/PositionGlance.h"
#include "settings/NorrConfigDlg.h"
#include "settings/PageBasicPack.h"
#include "settings/PageMilitarySetting.h"
#include "settings/PageSingleCopy.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsStore.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/ElidedWidgets.h"
#include "shell/EngineRouter.h"
#include "shell/GameControl.h"
#include "shell/ScreenFit.h"
#include "shell/ViewSettings.h"
#include "state/ProgramModel.h"
#include "stats/StatsWindow.h"

namespace norr::gui {
namespace {

class DesktopManners : public test::ShellFixture {
protected:
    DesktopManners() { shell.windows.iniPath = dir.filePath("norrwisp.ini"); }
    // A new main frame, as the next start makes it.
    CMainFrame& openFrame() {
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
        frame->show();
        return *frame;
    }
    // The robot's ready report, carried out by the window's tick.
    void link(int position) {
        ready(position, "勇者");
        view(position)->onTimer();
    }
    // The "isRun" values the engine was sent for a position, in order.
    std::vector<bool> runsSent(int position) const {
        std::vector<bool> runs;
        for (const Json::Value& value : sent()) {
            if (value["cmd"].asInt() == 1 && value["robotId"].asInt() == position) runs.push_back(value["isRun"].asBool());
        }
        return runs;
    }
    static void settle() {
        QCoreApplication::processEvents();
        deliverDeferredDeletes();
        QCoreApplication::processEvents();
    }
    QAction* trayAction(const char* name) const { return frame->trayMenu()->findChild<QAction*>(name); }
};

TEST_F(DesktopManners, TheEmptyAreaSaysWhatToDoUntilAPositionOpens) {
    openFrame();
    QLabel* hint = frame->firstStartHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text().count(QLatin1Char('\n')), 1);  // two lines
    for (const char* step : {"左侧", "挂机设置", "开始挂机"}) {
        EXPECT_TRUE(hint->text().contains(QString::fromUtf8(step))) << step;
    }
    // Whole, in the middle of the empty area, also once the window changed its size.
    // Unbroken where there is room (a wide window), wrapped but whole in a narrow one.
    const QSize wide(1900, 700);
    frame->setMinimumSize(wide);
    frame->resize(wide);
    settle();
    const int lineHeight = hint->fontMetrics().lineSpacing();
    const QMargins margins = hint->contentsMargins();
    EXPECT_LT(hint->heightForWidth(hint->width()), lineHeight * 3 + margins.top() + margins.bottom());
    frame->setMinimumSize(QSize());
    for (const QSize size : {QSize(), QSize(700, 560)}) {
        if (size.isValid()) frame->resize(size);
        settle();
        const QRect area = frame->mdiArea()->viewport()->geometry();
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
        EXPECT_GT(hint->width(), 100);
        EXPECT_TRUE(area.contains(hint->geometry()));
        EXPECT_LE((hint->geometry().center() - area.center()).manhattanLength(), 2);
    }

    frame->openPosition(2);
    EXPECT_FALSE(hint->isVisible());
    frame->findFrame(2)->close();
    settle();
    EXPECT_EQ(frame->findFrame(2), nullptr);
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(DesktopManners, TheLogSaysEachLinkAndEachSave) {
    openFrame();
    frame->openPosition(1);
    link(1);
    EXPECT_EQ(view(1)->state().logText().count(QStringLiteral("位置1: 已连上游戏")), 1);
    view(1)->onTimer();  // no new link, no new line
    EXPECT_EQ(view(1)->state().logText().count(QStringLiteral("已连上游戏")), 1);
    link(1);  // the movie connected again
    EXPECT_EQ(view(1)->state().logText().count(QStringLiteral("已连上游戏")), 2);

    // "取消" says nothing; "保存" says it was kept.
    for (const bool save : {false, true}) {
        QTimer::singleShot(0, [save] {
            if (auto* dialog = qobject_cast<NorrConfigDlg*>(QApplication::activeModalWidget())) {
                save ? dialog->accept() : dialog->reject();
            }
        });
        view(1)->settingsButton()->click();
        EXPECT_EQ(view(1)->state().logText().count(QStringLiteral("位置1: 已保存")), save ? 1 : 0);
    }
}

TEST_F(DesktopManners, ASaveThatCouldNotBeWrittenIsNotSaidSaved) {
    openFrame();
    frame->openPosition(1);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data/blocked")));  // "data" is a folder: no write
    // The window says it cannot read the file as it opens; then "保存" cannot write it.
    std::function<void()> answerWindows = [&answerWindows] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<NorrConfigDlg*>(modal)) {
            dialog->setErrorReporter([](const QString&) {});
            dialog->accept();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();
        QTimer::singleShot(0, answerWindows);
    };
    QTimer::singleShot(0, answerWindows);
    view(1)->settingsButton()->click();
    EXPECT_FALSE(view(1)->state().logText().contains(QStringLiteral("已保存")));
}

TEST_F(DesktopManners, ALinkedPositionThatDoesNotPlaySaysSoInsteadOfACountdown) {
    SnapshotTask overdue;
    overdue.label = QStringLiteral("内政征收");
    overdue.dueInMs = -19000;
    struct Case {
        GlanceFacts facts;
        const char* text;
    };
    const Case cases[] = {
        {{true, true, false, false, 0, 0, overdue}, "已连接 · 未开始挂机"},
        {{true, true, false, true, 35, 100, overdue}, "等级 35  金币 100\n已连接 · 未开始挂机"},
        {{true, true, true, false, 0, 0, overdue}, "挂机中 · 内政征收 逾期 0:19"},
        {{true, false, false, false, 0, 0, overdue}, "未连接"},
        {{true, true, false, false, 0, 0, overdue, true}, "配置文件无法读取 · 未开始挂机"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glanceText(c.facts), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST_F(DesktopManners, WhatWasOpenAndPlayingAtExitOpensAndPlaysAgain) {
    openFrame();
    for (int position : {1, 3, 4}) frame->openPosition(position);
    link(3);
    view(3)->runButton()->click();
    link(1);
    answer = true;
    frame->close();
    settle();
    const OpenPositions atExit = frame->openPositions();
    EXPECT_EQ(atExit.open, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(atExit.playing, std::vector<int>{3});
    ASSERT_EQ(saveOpenPositions(shell.windows.iniPath, atExit), QString());
    frame.reset();

    // The next start, as the application makes it.
    const ViewSettings kept = loadViewSettings(readIniValues(shell.windows.iniPath));
    EXPECT_TRUE(kept.restore);
    const StartPositions start = startPositions(AppOptions{}, kept);
    EXPECT_EQ(start.open, (std::vector<int>{1, 3, 4}));
    shell.windows.playWhenReady = start.playWhenReady;
    engine.commands.clear();
    openFrame();
    for (int position : start.open) frame->openPosition(position);
    for (int position : start.open) link(position);
    EXPECT_EQ(runsSent(3), std::vector<bool>{true});
    EXPECT_TRUE(view(3)->isRunning());
    EXPECT_TRUE(runsSent(1).empty());
    EXPECT_TRUE(runsSent(4).empty());
    // Once: stopped by the user, a new link of the same page does not start it again.
    view(3)->runButton()->click();
    link(3);
    EXPECT_EQ(runsSent(3), (std::vector<bool>{true, false}));
}

TEST_F(DesktopManners, WhatAStartOpensFollowsTheOptionsAndTheRestoreSwitch) {
    QFile ini(shell.windows.iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[view]\nrestore=off\nclose_to_tray=yes\nopen_positions=2,5\nplaying_positions=5\n");
    ini.close();
    ViewSettings off = loadViewSettings(readIniValues(shell.windows.iniPath));
    EXPECT_FALSE(off.restore);
    EXPECT_TRUE(off.closeToTray);
    EXPECT_EQ(off.lastExit.open, (std::vector<int>{2, 5}));  // written by hand, unquoted
    ViewSettings on = off;
    on.restore = true;
    AppOptions named;
    named.positions = {4};
    AppOptions headless;
    headless.headless = true;
    struct Case {
        const char* what;
        AppOptions options;
        ViewSettings view;
        std::vector<int> open;
        std::set<int> play;
    };
    const Case cases[] = {
        {"restore on", AppOptions{}, on, {2, 5}, {5}},
        {"restore off", AppOptions{}, off, {}, {}},
        {"--positions wins", named, on, {4}, {}},
        {"headless opens what it names", headless, on, {}, {}},
        {"nothing kept yet", AppOptions{}, ViewSettings{}, {}, {}},
    };
    for (const Case& c : cases) {
        const StartPositions start = startPositions(c.options, c.view);
        EXPECT_EQ(start.open, c.open) << c.what;
        EXPECT_EQ(start.playWhenReady, c.play) << c.what;
    }
    // A list that is not one counts as empty.
    ASSERT_EQ(writeIniValues(shell.windows.iniPath, {{"view/open_positions", "1,9"}}), QString());
    EXPECT_TRUE(loadViewSettings(readIniValues(shell.windows.iniPath)).lastExit.open.empty());
}

TEST_F(DesktopManners, TheXAsksWhenPositionsArePlayingAndNoOnlyKeepsEverything) {
    openFrame();
    frame->openPosition(1);
    frame->openPosition(2);
    frame->close();  // none playing: no question
    settle();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(frame->isVisible());

    openFrame();
    for (int position : {1, 2, 3}) {
        frame->openPosition(position);
        link(position);
    }
    view(1)->runButton()->click();
    view(3)->runButton()->click();
    answer = false;
    frame->close();
    settle();
    EXPECT_EQ(asked, QStringList{QStringLiteral("NorrZandrelWindow|2个位置正在挂机，确定退出吗？")});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(view(1)->isRunning());
    EXPECT_TRUE(view(3)->isRunning());

    // With close_to_tray but no tray (none offscreen) the window could not come back: it asks, as without close_to_tray.
    shell.frame.closeToTray = true;
    answer = true;
    frame->close();
    settle();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->findFrame(1), nullptr);
}

TEST_F(DesktopManners, TheTrayMenuShowsStartsStopsAndQuits) {
    openFrame();
    QStringList texts;
    for (QAction* action : frame->trayMenu()->actions()) {
        if (!action->isSeparator()) texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"显示主窗口", "全部开始挂机", "全部停止挂机", "退出"}));

    frame->openPosition(1);
    frame->openPosition(2);
    frame->openPosition(4);
    link(1);
    link(2);  // 4 is not linked: left as it is
    trayAction("trayStartAll")->trigger();
    EXPECT_TRUE(view(1)->isRunning());
    EXPECT_TRUE(view(2)->isRunning());
    EXPECT_FALSE(view(4)->isRunning());
    EXPECT_EQ(runsSent(1), std::vector<bool>{true});
    trayAction("trayStartAll")->trigger();  // already playing: nothing sent again
    EXPECT_EQ(runsSent(2), std::vector<bool>{true});
    trayAction("trayStopAll")->trigger();
    EXPECT_EQ(runsSent(1), (std::vector<bool>{true, false}));
    EXPECT_EQ(runsSent(2), (std::vector<bool>{true, false}));

    frame->toggleShown();
    ASSERT_FALSE(frame->isVisible());
    trayAction("trayShow")->trigger();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isShown());
    trayAction("trayShow")->trigger();  // shown already: stays shown
    EXPECT_TRUE(frame->isVisible());

    view(2)->runButton()->click();
    answer = false;
    trayAction("trayQuit")->trigger();
    settle();
    EXPECT_EQ(asked, QStringList{QStringLiteral("NorrZandrelWindow|1个位置正在挂机，确定退出吗？")});
    EXPECT_TRUE(frame->isVisible());
    answer = true;
    trayAction("trayQuit")->trigger();
    settle();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->openPositions().playing, std::vector<int>{2});
}

TEST_F(DesktopManners, WindowsOpenWithinTheScreensAvailableArea) {
    // A 1366x768 laptop with a 30 px panel at the bottom, and the offscreen screen itself.
    const QRect laptop(0, 0, 1366, 738);
    const QRect main = fitWithin(laptop, QSize(1280, 800));
    EXPECT_TRUE(laptop.contains(main.adjusted(0, 0, kFrameAllowanceWidth, kFrameAllowanceHeight))) << main.y();
    EXPECT_EQ(main.width(), 1280);
    EXPECT_EQ(fitWithin(QRect(0, 0, 1920, 1040), QSize(1280, 800)).size(), QSize(1280, 800));
    const QRect panelOnTop(0, 30, 1366, 738);
    EXPECT_GE(fitWithin(panelOnTop, QSize(1280, 800)).y(), 30);

    openFrame();
    const QRect available = frame->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(frame->frameGeometry())) << available.width() << "x" << available.height();
    StatsWindow* stats = openStatsWindow(frame.get(), dir.filePath("history.sqlite"));
    EXPECT_TRUE(available.contains(stats->frameGeometry()));
    stats->close();
}

TEST_F(DesktopManners, ThePositionsPaneKeepsItsWidthAndItsButtonsStayPut) {
    openFrame();
    NorrGameControlDlg* panel = frame->positionsPane()->panel();
    settle();
    const int width = panel->width();
    EXPECT_EQ(width, NorrGameControlDlg::kPaneWidth);
    QList<QRect> before;
    for (int n = 1; n <= 5; ++n) before << QRect(panel->button(n)->mapTo(frame.get(), QPoint()), panel->button(n)->size());

    frame->openPosition(1);
    ZDEng::PlayerInfo player;
    player.nickName = "一个名字特别特别特别特别长的勇者大人阁下";
    router.onCommand(1, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
    QCoreApplication::sendPostedEvents();  // the model takes the record the router queued
    panel->refreshCaptions();
    const QString glance = QStringLiteral("等级 135  金币 1234567890\n挂机中 · 自动从第1层打地下迷宫 逾期 12:34:56");
    panel->setGlance(1, glance);
    panel->setGlance(2, QStringLiteral("未连接"));
    settle();
    EXPECT_EQ(panel->width(), width);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(QRect(panel->button(n)->mapTo(frame.get(), QPoint()), panel->button(n)->size()), before[n - 1]) << n;
    }
    // Cut short on screen, whole in the tooltip and the text.
    EXPECT_EQ(panel->glance(1)->text(), glance);
    EXPECT_EQ(panel->glance(1)->toolTip(), plainToolTip(glance));
    EXPECT_EQ(panel->button(1)->toolTip(), plainToolTip(panel->caption(1)));
    EXPECT_TRUE(panel->caption(1).endsWith(QString::fromStdString(player.nickName)));
    // A name is no markup in its tooltip either.
    EXPECT_FALSE(plainToolTip(QStringLiteral("<b>x</b>")).contains(QStringLiteral("<b>")));
}

TEST_F(DesktopManners, GreyOptionsSayWhy) {
    PageBasicPack basic;
    PageMilitarySetting military;
    PageSingleCopy dungeons;
    int grey = 0;
    for (SettingsPage* page : std::initializer_list<SettingsPage*>{&basic, &military}) {
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (control->isEnabled() || control->objectName().isEmpty()) continue;
            ++grey;
            EXPECT_EQ(control->toolTip(), SettingsPage::kFixedReason) << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(grey, 7);  // four on the basic page, three on the military page
    dungeons.LoadSection("null");  // the sweep off: every dungeon grey
    const QList<QRadioButton*> buttons = dungeons.findChildren<QRadioButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    int greyDungeons = 0;
    for (QRadioButton* button : buttons) {
        if (button->isEnabled()) continue;
        ++greyDungeons;
        EXPECT_EQ(button->toolTip(), PageSingleCopy::kSweepFirst);
    }
    EXPECT_EQ(greyDungeons, 45);
    auto* sweep = dungeons.findChild<QCheckBox*>(QStringLiteral("1030"));
    ASSERT_NE(sweep, nullptr);
    sweep->click();
    for (QRadioButton* button : buttons) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().isEmpty());
    }
}

}  // namespace
}  // namespace norr::gui
