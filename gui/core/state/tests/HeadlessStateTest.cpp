// What the program does with no window ever created: its actions (ModelActions) and its alert rules
// (AlertsKeeper) over the state model and a fake engine, linked without any widget library. What only a
// page owner can do is asked of the model, so the test listens there.
#include <gtest/gtest.h>

#include <QStringList>

#include "Clock.h"
#include "FakeEngine.h"
#include "alerts/AlertsKeeper.h"
#include "state/ModelActions.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

const std::string kRun = "{\"cmd\":1,\"isRun\":true,\"robotId\":1}\n";
const std::string kStop = "{\"cmd\":1,\"isRun\":false,\"robotId\":1}\n";

class HeadlessStateTest : public ::testing::Test {
protected:
    HeadlessStateTest() {
        actions.setModel(&model);
        actions.setEngine(&engine);
        PositionModel& one = model.position(1);
        // What the model is asked to have done, in order.
        QObject::connect(&model, &ProgramModel::openRequested, [this](int n) { asked << QStringLiteral("open %1").arg(n); });
        QObject::connect(&one, &PositionModel::reloadRequested, [this](int n) { asked << QStringLiteral("reload %1").arg(n); });
        QObject::connect(&one, &PositionModel::resumeRequested, [this](int n) { asked << QStringLiteral("resume %1").arg(n); });
        QObject::connect(&one, &PositionModel::closeRequested, [this](int n) { asked << QStringLiteral("close %1").arg(n); });
        QObject::connect(&one, &PositionModel::autoPlayChanged, [this](int n, bool on, bool byCommand) {
            asked << QStringLiteral("autoplay %1 %2%3").arg(n).arg(on ? "on" : "off").arg(byCommand ? " by command" : "");
        });
    }
    QStringList takeAsked() { return std::exchange(asked, {}); }
    std::vector<std::string> takeSent() { return std::exchange(engine.commands, {}); }

    ProgramModel model{QString(), QStringLiteral("2.02")};
    test::FakeEngine engine;
    ModelActions actions;
    QStringList asked;
};

TEST_F(HeadlessStateTest, ActionsOnAClosedPositionAnswerNoPositionAndAskNothing) {
    for (int n : {1, 3, 6, 0}) {
        EXPECT_EQ(actions.close(n).text, QStringLiteral("no position %1").arg(n));
        EXPECT_EQ(actions.reload(n).text, QStringLiteral("no position %1").arg(n));
        EXPECT_EQ(actions.setAutoPlay(n, true).text, QStringLiteral("no position %1").arg(n));
        EXPECT_FALSE(actions.setAutoPlay(n, false).ok);
    }
    EXPECT_EQ(actions.open(6).text, QStringLiteral("no position 6"));
    EXPECT_TRUE(takeAsked().isEmpty());
    EXPECT_TRUE(engine.commands.empty());
    EXPECT_TRUE(engine.deleted.empty());

    const ActionResult opened = actions.open(1);
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.text, QStringLiteral("opened 1"));
    EXPECT_EQ(takeAsked(), QStringList{QStringLiteral("open 1")});

    EXPECT_EQ(actions.notifyTest().text, QStringLiteral("notify-test no channels"));
    actions.setNotifyTest([] { return ActionResult{true, QStringLiteral("notify-test sent 2")}; });
    EXPECT_EQ(actions.notifyTest().text, QStringLiteral("notify-test sent 2"));
}

TEST_F(HeadlessStateTest, AutoPlayIsTheModelsAndGoesToTheEngineOnlyWhenItChanges) {
    PositionModel& one = model.position(1);
    one.setOpen(true);
    EXPECT_EQ(actions.setAutoPlay(1, true).text, QStringLiteral("not linked 1"));
    EXPECT_TRUE(takeSent().empty());

    one.setPlayer(ZDEng::PlayerInfo(), true);  // the ready report, as the engine router queues it
    struct Case {
        bool on;
        const char* answer;
        std::vector<std::string> sent;
        const char* asked;  // what the model told; "" for nothing
    };
    const Case cases[] = {
        {true, "autoplay 1 on", {kRun}, "autoplay 1 on by command"},
        {true, "autoplay 1 on", {}, ""},
        {false, "autoplay 1 off", {kStop}, "autoplay 1 off by command"},
        {false, "autoplay 1 off", {}, ""},
    };
    for (const Case& c : cases) {
        const ActionResult result = actions.setAutoPlay(1, c.on);
        EXPECT_TRUE(result.ok) << c.answer;
        EXPECT_EQ(result.text, QString::fromUtf8(c.answer));
        EXPECT_EQ(takeSent(), c.sent) << c.answer;
        EXPECT_EQ(one.autoPlay(), c.on) << c.answer;
        EXPECT_EQ(takeAsked(), *c.asked ? QStringList{QString::fromUtf8(c.asked)} : QStringList()) << c.answer;
    }

    // A new ready report is a new robot, which does not play until it is told to.
    ASSERT_TRUE(actions.setAutoPlay(1, true).ok);
    takeSent();
    takeAsked();
    one.setPlayer(ZDEng::PlayerInfo(), true);
    EXPECT_FALSE(one.autoPlay());
    EXPECT_EQ(takeAsked(), QStringList{QStringLiteral("autoplay 1 off")});
    // A closing forgets both the link and the switch.
    one.setOpen(false);
    one.setOpen(true);
    EXPECT_FALSE(one.ready());
    EXPECT_EQ(actions.setAutoPlay(1, true).text, QStringLiteral("not linked 1"));
}

TEST_F(HeadlessStateTest, ReloadResumeAndCloseAreAskedOfThePageOwnerAndCloseTellsTheEngine) {
    PositionModel& one = model.position(1);
    one.setOpen(true);
    EXPECT_EQ(actions.reload(1).text, QStringLiteral("reloaded 1"));
    EXPECT_EQ(takeAsked(), QStringList{QStringLiteral("reload 1")});

    // A position its watchdog paused resumes on "on", linked or not, with nothing sent yet: the page
    // owner switches auto-play once the page links again.
    WatchdogFacts paused;
    paused.state = QStringLiteral("paused");
    one.setWatchdog(paused);
    EXPECT_EQ(actions.setAutoPlay(1, true).text, QStringLiteral("autoplay 1 on"));
    EXPECT_EQ(takeAsked(), QStringList{QStringLiteral("resume 1")});
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(actions.setAutoPlay(1, false).text, QStringLiteral("not linked 1"));

    EXPECT_EQ(actions.close(1).text, QStringLiteral("closed 1"));
    EXPECT_EQ(takeAsked(), QStringList{QStringLiteral("close 1")});
    EXPECT_EQ(engine.deleted, std::vector<int>{1});
}

TEST_F(HeadlessStateTest, TheAlertRulesWatchTheModelWithNoMainFrame) {
    norr::ManualClock clock;
    norr::ScopedClock scopedClock{clock};
    QStringList lines;
    AlertsKeeper::Context context;
    context.model = &model;
    context.log = [&lines](int position, const QString& text) { lines << QStringLiteral("%1 %2").arg(position).arg(text); };
    AlertsKeeper keeper(context);

    std::string robot = R"({"robotId":1,"ready":true,"running":true})";
    model.setSnapshotSource([&robot](int) { return parseRobotSnapshot(robot); });
    PositionModel& one = model.position(1);
    one.setOpen(true);
    WatchdogFacts linked;
    linked.state = QStringLiteral("linked");
    linked.freshLink = true;
    one.setWatchdog(linked);
    model.takeSnapshots();
    ASSERT_TRUE(one.linked());
    robot.clear();  // the robot is gone: two looks without it are a position that stopped playing
    model.takeSnapshots();
    model.takeSnapshots();

    ASSERT_EQ(model.alerts().size(), 1u);
    EXPECT_EQ(model.alerts().back().kind, QStringLiteral("stopped_playing"));
    EXPECT_EQ(model.alerts().back().position, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1 提醒: "))) << lines[0].toStdString();
}

}  // namespace
}  // namespace norr::gui
