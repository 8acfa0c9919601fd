// Play plans in the windows, against a recording engine on the manual clock: a position whose window
// closes a minute after the start stops, one whose window opens then starts, a position without a plan
// follows --run, an unreadable rule is named and plays as without one, a command holds until the next
// edge, and `status`, the schedule tab and the glance show the plan.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "Clock.h"
#include "ControlAnswers.h"
#include "FakeEngine.h"
#include "app/ControlChannel.h"
#include "app/ShellParts.h"
#include "plan/PlanSettings.h"
#include "schedule/PositionPages.h"
#include "schedule/ScheduleView.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/GameControl.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

using test::FakeEngine;

// Monday 2027-01-04, 09:59:00.
LocalTime mondayMorning() {
    LocalTime t;
    t.year = 2027;
    t.month = 1;
    t.day = 4;
    t.dayOfWeek = 1;
    t.hour = 9;
    t.minute = 59;
    return t;
}

std::string runCommand(int position, bool on) {
    return std::string("{\"cmd\":1,\"isRun\":") + (on ? "true" : "false") + ",\"robotId\":" +
           std::to_string(position) + "}\n";
}

class PlanWindowsTest : public ::testing::Test {
protected:
    PlanWindowsTest() {
        const QString ini = dir.filePath(QStringLiteral("norrwisp.ini"));
        QFile file(ini);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // As the user writes it: ";" between rules, which QSettings alone would read as a comment.
        file.write("[plan]\n"
                   "position1=mon-fri 09:00-10:00; sat,sun 12:00-13:00\n"
                   "position2=\"daily 10:00-11:00\"\n"
                   "position4=mon-fry 10:00-11:00\n");
        file.close();
        plan = loadPlanSettings(readIniValues(ini));
        shell.setEngine(&engine);
        shell.setModel(&model);
        model.setSnapshotSource([this](int position) { return engine.robotSnapshot(position); });
        shell.windows.plan = &plan;
        shell.windows.autoRun = true;  // --run: for the positions without a plan
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
        frame->show();
    }
    CNorrZandrelWindowView* view(int position) const {
        CChildFrame* child = frame->findFrame(position);
        return child ? child->view() : nullptr;
    }
    std::vector<std::string> ask(const QString& line) { return test::controlAnswers(shell.control, *frame, line); }
    void readyAll(std::initializer_list<int> positions) {
        for (int n : positions) {
            ZDEng::PlayerInfo player;
            player.grades = 10;
            model.position(n).setPlayer(player, true);  // as the engine router queues it
            view(n)->onTimer();
        }
    }
    // The program's own lines of a position's log that speak of the plan.
    QStringList planLines(int position) const {
        QStringList lines;
        for (const LogEntry& entry : model.position(position).recentLog()) {
            if (entry.text.startsWith(QStringLiteral("计划"))) lines << entry.text;
        }
        return lines;
    }
    // The last field of `status N`.
    std::string statusPlan(int position) {
        for (const std::string& line : ask(QStringLiteral("status"))) {
            const std::string head = "control: status " + std::to_string(position) + " ";
            if (line.rfind(head, 0) == 0) return line.substr(line.find(" plan=") + 6);
        }
        return "none";
    }
    void second() {
        clock.advance(1000);
        model.takeSnapshots();
    }

    QTemporaryDir dir;
    ManualClock clock{1000, mondayMorning()};
    ScopedClock useClock{clock};
    FakeEngine engine;
    ProgramModel model{QString(), QStringLiteral("2.02")};
    PlanSettings plan;
    ShellParts shell;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(PlanWindowsTest, OneStopsAtItsWindowsEndAndAnotherStartsAtItsStart) {
    for (int n : {1, 2, 3, 4}) frame->openPosition(n);
    readyAll({1, 2, 3, 4});
    EXPECT_TRUE(view(1)->isRunning());
    EXPECT_FALSE(view(2)->isRunning());
    EXPECT_TRUE(view(3)->isRunning());  // no plan: --run
    EXPECT_TRUE(view(4)->isRunning());  // an unreadable rule: as without one
    EXPECT_EQ(planLines(1), QStringList{QStringLiteral("计划: 挂机至10:00")});
    EXPECT_EQ(planLines(2), QStringList{QStringLiteral("计划: 休息至10:00")});
    EXPECT_EQ(planLines(4), QStringList{QStringLiteral(
                                "计划: 位置4 的规则无法读取: mon-fry 10:00-11:00 (unknown days \"mon-fry\")")});
    EXPECT_EQ(statusPlan(1), "计划中，10:00 结束");
    EXPECT_EQ(statusPlan(2), "休息中，10:00 开始");
    EXPECT_EQ(statusPlan(3), "-");
    EXPECT_EQ(view(2)->pages()->schedule()->planLabel()->text(), QStringLiteral("休息中，10:00 开始"));
    model.takeSnapshots();  // the glance lines follow the second's looks
    EXPECT_NE(frame->positionsPane()->panel()->glance(2)->text().indexOf(QStringLiteral("休息中，10:00 开始")), -1);

    // Up to the edge nothing is switched; at 10:00:00 position 1 stops and position 2 starts.
    engine.commands.clear();
    for (int s = 0; s < 59; ++s) second();
    EXPECT_TRUE(engine.commands.empty());
    second();
    EXPECT_EQ(engine.commands, (std::vector<std::string>{runCommand(1, false), runCommand(2, true)}));
    EXPECT_EQ(planLines(1).last(), QStringLiteral("计划: 休息至09:00"));
    EXPECT_EQ(planLines(2).last(), QStringLiteral("计划: 挂机至11:00"));
    EXPECT_EQ(statusPlan(1), "休息中，09:00 开始");
    EXPECT_EQ(statusPlan(2), "计划中，11:00 结束");
}

TEST_F(PlanWindowsTest, ACommandHoldsAgainstThePlanUntilItsNextEdge) {
    frame->openPosition(2);
    readyAll({2});
    EXPECT_EQ(ask(QStringLiteral("autoplay 2 on")), std::vector<std::string>{"control: autoplay 2 on"});
    engine.commands.clear();
    for (int s = 0; s < 30; ++s) second();
    EXPECT_TRUE(view(2)->isRunning());
    EXPECT_TRUE(engine.commands.empty());
    // Inside the window the user stops it; the plan leaves it off until 11:00...
    for (int s = 0; s < 60; ++s) second();
    view(2)->runButton()->click();
    for (int s = 0; s < 59 * 60; ++s) second();
    EXPECT_FALSE(view(2)->isRunning());
    EXPECT_EQ(engine.commands, std::vector<std::string>{runCommand(2, false)});
    // ...where the rest begins: off it stays, and the plan says so.
    for (int s = 0; s < 60; ++s) second();
    EXPECT_EQ(planLines(2).last(), QStringLiteral("计划: 休息至10:00"));
    EXPECT_EQ(engine.commands, std::vector<std::string>{runCommand(2, false)});
}

}  // namespace
}  // namespace norr::gui
