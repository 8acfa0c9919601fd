// The state model as the program feeds it: one robot snapshot a second per open position, shared by the
// watchdog, the positions pane, the schedule view and the line commands; and the engine's reports,
// which reach the model from the engine's threads only through the GUI thread's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <cstdio>
#include <map>
#include <thread>

#include "Clock.h"
#include "FakeEngine.h"
#include "Gbk.h"
#include "app/ControlChannel.h"
#include "schedule/PositionPages.h"
#include "schedule/ScheduleView.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/EngineRouter.h"
#include "shell/GameControl.h"
#include "app/ShellParts.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// Counts describeRobot per robot id.
class CountingEngine : public test::FakeEngine {
public:
    std::string describeRobot(int robotId) const override {
        ++asked[robotId];
        return FakeEngine::describeRobot(robotId);
    }
    mutable std::map<int, int> asked;
};

const char* const kPlaying = R"({"robotId":1,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,"tasks":[
    {"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"waiting",
     "dueInMs":65000}]})";

TEST(StateModelFeedTest, TheEngineIsAskedOncePerOpenPositionPerSecondWhateverShowsOrWatchesIt) {
    ManualClock clock;
    ScopedClock useClock(clock);
    CountingEngine engine;
    ProgramModel model(QString(), QStringLiteral("2.02"));
    model.setSnapshotSource([&engine](int position) { return engine.robotSnapshot(position); });
    ShellParts shell;
    shell.setEngine(&engine);
    shell.setModel(&model);
    EngineRouter router(shell.routing);
    shell.makeAlerts();
    CMainFrame frame(shell.frame, QStringLiteral("2.02"));
    frame.show();
    for (int position : {1, 2, 4}) frame.openPosition(position);
    CNorrZandrelWindowView& front = *frame.findFrame(4)->view();
    front.pages()->schedule()->placementButton()->click();  // beside the page: the schedule is shown
    ASSERT_TRUE(front.pages()->schedule()->isVisible());
    engine.snapshots[1] = kPlaying;
    engine.snapshots[4] = kPlaying;
    const ZDEng::PlayerInfo player;
    router.onCommand(1, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
    QCoreApplication::processEvents();
    std::FILE* answers = std::tmpfile();
    ControlChannel control(shell.control, frame, answers);

    constexpr int kSeconds = 5;
    for (int second = 0; second < kSeconds; ++second) {
        clock.advance(1000);
        for (int tick = 0; tick < 10; ++tick) {  // the windows' 100 ms timers
            for (int position : {1, 2, 4}) frame.findFrame(position)->view()->onTimer();
        }
        model.takeSnapshots();
        control.handleLine(QStringLiteral("status"));
        control.handleLine(QStringLiteral("schedule 4"));
        QCoreApplication::processEvents();
    }
    std::fclose(answers);

    EXPECT_EQ(engine.asked, (std::map<int, int>{{1, kSeconds}, {2, kSeconds}, {4, kSeconds}}));
    // ...and every one of them looked at those snapshots.
    EXPECT_EQ(front.pages()->schedule()->table()->rowCount(), 1);
    EXPECT_EQ(frame.positionsPane()->panel()->glance(1)->text(), QStringLiteral("挂机中 · 内政征收 1:05"));
    EXPECT_EQ(frame.positionsPane()->panel()->glance(2)->text(), QStringLiteral("未连接"));
    EXPECT_EQ(model.position(1).watchdog().state, QStringLiteral("linked"));
    EXPECT_TRUE(model.position(1).linked());
    EXPECT_FALSE(model.position(4).linked());  // a robot, but no ready report from this page
}

TEST(StateModelFeedTest, ReportsFromAnEngineThreadReachTheModelOnlyWhenTheGuiThreadRunsItsEvents) {
    ProgramModel model(QString(), QStringLiteral("2.02"));
    ShellParts shell;
    shell.setModel(&model);
    auto state = std::make_shared<PositionState>(3);
    shell.shared.positions.add(state);
    model.position(3).setOpen(true);
    EngineRouter router(shell.routing);
    bool onGuiThread = true;
    QObject::connect(&model.position(3), &PositionModel::logAppended, &model,
                     [&] { onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread(); });

    ZDEng::PlayerInfo ready;
    ready.nickName = "北风";
    ZDEng::PlayerInfo update = ready;
    update.gold = 500;
    std::thread engineThread([&] {
        router.onLog(3, norr::toGbk("已经签到").c_str());
        router.onCommand(3, ZDEng::RobotReady, reinterpret_cast<const char*>(&ready));
        router.onDebug(3, norr::toGbk("内政征收完毕").c_str());
        router.onDebug(3, norr::toGbk("no outcome").c_str());
        router.onCommand(3, ZDEng::PlayerUpdate, reinterpret_cast<const char*>(&update));
    });
    engineThread.join();

    // The position's own state took the line at once; the model has nothing yet.
    EXPECT_TRUE(state->logText().contains(QStringLiteral("位置3: 已经签到")));
    const PositionModel& position = model.position(3);
    EXPECT_TRUE(position.recentLog().empty());
    EXPECT_FALSE(position.hasPlayer());
    EXPECT_EQ(position.readyReports(), 0u);
    EXPECT_TRUE(model.choreCounts().isEmpty());

    QCoreApplication::processEvents();
    ASSERT_EQ(position.recentLog().size(), 1u);
    EXPECT_EQ(position.recentLog().front().text, QStringLiteral("已经签到"));
    EXPECT_EQ(position.recentLog().front().seq, 1);
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(position.hasPlayer());
    EXPECT_EQ(position.player().nickName, "北风");
    EXPECT_EQ(position.player().gold, 500);  // the update came after the ready report
    EXPECT_EQ(position.readyReports(), 1u);
    EXPECT_EQ(model.choreCounts(),
              (QHash<QString, quint64>{{ProgramModel::choreKeyText(3, QStringLiteral("签到"), ChoreResult::Already), 1},
                                       {ProgramModel::choreKeyText(3, QStringLiteral("内政征收"), ChoreResult::Success), 1}}));
}

}  // namespace
}  // namespace norr::gui
