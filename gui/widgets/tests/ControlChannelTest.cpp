// The line commands (--control) against the real windows and a recording engine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "Clock.h"
#include "CountingBrowser.h"
#include "FakeEngine.h"
#include "app/ControlChannel.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/GameControl.h"
#include "app/ShellParts.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// An engine with robots for some positions only.
class RobotsEngine : public test::FakeEngine {
public:
    // The verdict comes from the robot list, whatever the base class returns. The search text ends
    // in the closing brace, so id 1 matches "robotId":1} but not "robotId":12}, and it relies on
    // robotId being the last member of the command.
    bool onCommand(const std::string& json) override {
        FakeEngine::onCommand(json);
        for (int id : robots) {
            if (json.find("\"robotId\":" + std::to_string(id) + "}") != std::string::npos) return true;
        }
        return false;
    }
    std::vector<int> robots;
};

// The channel under test writes to a temporary file and answers() reads it back. Member order
// matters: the shell is given pointers to the engine and the model, and the channel refers to the
// frame, so each is declared after what it uses and destroyed before it.
class ControlChannelTest : public ::testing::Test {
protected:
    ControlChannelTest() {
        shell.setEngine(&engine);
        shell.setModel(&model);
        model.setSnapshotSource([this](int position) { return engine.robotSnapshot(position); });
        // Every question is counted and answered with no. A position that closes while asked stays
        // 0 was therefore closed without the question, and one that stays open with asked at 1 was
        // refused.
        shell.windows.confirm = [this](QWidget*, const QString&, const QString&) {
            ++asked;
            return false;
        };
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
        control = std::make_unique<ControlChannel>(shell.control, *frame, out);
    }
    ~ControlChannelTest() override { std::fclose(out); }

    // The answers written since the last call, one per line.
    std::vector<std::string> answers() {
        std::fflush(out);
        std::vector<std::string> lines;
        std::rewind(out);
        char buffer[512];
        // Only a trailing line feed is stripped, so a last line without one still counts. An
        // answer longer than 511 bytes would come back as two entries.
        while (std::fgets(buffer, sizeof buffer, out)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        std::fclose(out);
        out = std::tmpfile();
        // The old channel was given the file just closed, so a new one is made on the new file.
        // Anything a channel remembers between lines is lost at each call of answers().
        control = std::make_unique<ControlChannel>(shell.control, *frame, out);
        return lines;
    }
    // processEvents() alone does not deliver deferred deletions here, outside any event loop, so
    // they are sent explicitly. Without that a closed window could still exist when a test looks
    // for it.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ManualClock clock;
    ScopedClock useClock{clock};
    RobotsEngine engine;
    ProgramModel model{QString(), QStringLiteral("2.02")};
    ShellParts shell;
    int asked = 0;
    std::FILE* out = std::tmpfile();
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<ControlChannel> control;
};

TEST_F(ControlChannelTest, AnswersEachCommandOnALineOfItsOwn) {
    struct Case {
        const char* line;
        std::vector<std::string> answers;
    };
    // The cases share one frame and run in order: "open 3" leaves position 3 open, which is why
    // "status" later reports exactly that one. A number from 1 to 5 that is not open answers "no
    // position", while 0 and 6 are refused as unknown.
    const std::vector<Case> cases = {
        {"open 3", {"control: opened 3"}},
        {"  open   3  ", {"control: opened 3"}},
        {"open 6", {"control: unknown open 6"}},
        {"close 2", {"control: no position 2"}},
        {"settings 4", {"control: no position 4"}},
        {"reload 4", {"control: no position 4"}},
        {"reload 0", {"control: unknown reload 0"}},
        {"status",
         {"control: status 3 linked=no robot=- run=no await=- restarts=0 watchdog=loading plan=-", "control: status positions=1"}},
        {"click 没有这个按钮", {"control: no button 没有这个按钮"}},
        {"tab 没有这个标签", {"control: no tab 没有这个标签"}},
        {"", {}},
        {"dance", {"control: unknown dance"}},
    };
    for (const Case& c : cases) {
        control->handleLine(QString::fromUtf8(c.line));
        EXPECT_EQ(answers(), c.answers) << c.line;
    }
    EXPECT_NE(frame->findFrame(3), nullptr);
}

TEST_F(ControlChannelTest, CloseTakesTheCommandAsTheUsersYesAndAsksAgainLater) {
    frame->openPosition(2);
    control->handleLine(QStringLiteral("close 2"));
    settle();
    EXPECT_EQ(answers(), std::vector<std::string>{"control: closed 2"});
    EXPECT_EQ(asked, 0);
    // The engine must be told exactly once, and only about this position.
    EXPECT_EQ(engine.deleted, std::vector<int>{2});
    EXPECT_EQ(frame->findFrame(2), nullptr);

    // The close button asks the user again afterwards.
    frame->openPosition(2);
    // The same confirm stub now refuses, so the frame has to survive. This shows that the
    // command's yes does not outlast the command.
    frame->findFrame(2)->view()->closeButton()->click();
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(frame->findFrame(2), nullptr);
}

// Headless, the main window is never shown; its buttons are still there to click.
TEST_F(ControlChannelTest, ClicksAButtonOfAMainWindowNeverShown) {
    ASSERT_FALSE(frame->isVisible());
    frame->openPosition(2);
    // Unlike "close 2", a click goes the user's way: the question is asked and refused, yet the
    // answer still says clicked.
    control->handleLine(QStringLiteral("click 关闭"));
    settle();
    EXPECT_EQ(answers(), std::vector<std::string>{"control: clicked 关闭"});
    EXPECT_EQ(asked, 1);

    // In a window never shown isVisible() is false for every child, so it cannot tell this button
    // from the others. An explicit hide() can be told apart, and it must make the button
    // unavailable.
    frame->findFrame(2)->view()->closeButton()->hide();
    control->handleLine(QStringLiteral("click 关闭"));
    EXPECT_EQ(answers(), std::vector<std::string>{"control: no button 关闭"});
}

TEST_F(ControlChannelTest, ReportsRobotsAndPaneCaptions) {
    engine.robots = {1, 4};
    ZDEng::PlayerInfo named;
    named.nickName = "北风";
    model.position(1).setPlayer(named, false);  // as the engine router queues it
    frame->positionsPane()->panel()->refreshCaptions();

    control->handleLine(QStringLiteral("robots"));
    control->handleLine(QStringLiteral("names"));
    // Both commands ran before the file is read, so their answers arrive together in order. The
    // captions of panes 1 to 3 carry a full-width colon, those of 4 and 5 an ASCII one, and the
    // comparison is exact.
    const std::vector<std::string> expected = {
        "control: robot 1 yes", "control: robot 2 no", "control: robot 3 no", "control: robot 4 yes",
        "control: robot 5 no",
        "control: pane 1 位置一： 北风", "control: pane 2 位置二： ", "control: pane 3 位置三： ",
        "control: pane 4 位置四: ", "control: pane 5 位置五: ",
    };
    EXPECT_EQ(answers(), expected);
    // The probe is a command no robot acts on.
    for (const std::string& command : engine.commands) {
        // rfind with position 0 looks only at the start of the string, so this is a prefix test.
        EXPECT_EQ(command.rfind("{\"cmd\":0,", 0), 0u) << command;
    }
}

TEST_F(ControlChannelTest, ReloadReloadsThePageAndStatusReportsEachOpenPosition) {
    int reloads = 0;
    shell.windows.browserFactory = [&reloads](const BrowserSite&) { return std::make_unique<test::CountingBrowser>(reloads); };
    frame->openPosition(1);
    frame->openPosition(2);
    frame->openPosition(4);
    // Position 1 plays and awaits a reply; position 2's page has not linked yet although the engine still
    // holds a robot with its number; position 4 has no robot.
    engine.snapshots[1] = R"({"robotId":1,"ready":true,"running":true,"awaitCode":4131,"awaitMs":12900})";
    engine.snapshots[2] = R"({"robotId":2,"ready":true,"running":false,"awaitCode":0,"awaitMs":0})";
    model.takeSnapshots();  // the second's look, before position 1's ready report
    // The linked field follows this report and not the snapshot's ready flag: position 2 has ready
    // true and still shows linked=no.
    frame->findFrame(1)->view()->watchdog().linkReported();

    control->handleLine(QStringLiteral("status"));
    EXPECT_EQ(answers(), (std::vector<std::string>{
                             "control: status 1 linked=yes robot=1 run=yes await=4131/12s restarts=0 watchdog=loading plan=-",
                             "control: status 2 linked=no robot=2 run=no await=- restarts=0 watchdog=loading plan=-",
                             "control: status 4 linked=no robot=- run=no await=- restarts=0 watchdog=loading plan=-",
                             "control: status positions=3",
                         }));

    // A reload reaches the page, and the link counts again only once the new page reports ready.
    control->handleLine(QStringLiteral("reload 1"));
    // All three browsers share this counter, so a total of 1 also proves that the other two pages
    // were left alone.
    EXPECT_EQ(reloads, 1);
    control->handleLine(QStringLiteral("status"));
    const std::vector<std::string> after = answers();
    // One line for the reload, three for the positions and one for the total; the assertion guards
    // the indexing below.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0], "control: reloaded 1");
    EXPECT_EQ(after[1].rfind("control: status 1 linked=no robot=1 ", 0), 0u) << after[1];
}

TEST_F(ControlChannelTest, AutoplayPressesTheRunButtonOnlyWhenNeededAndNotifyTestAsksTheChannels) {
    frame->openPosition(1);
    frame->openPosition(2);
    CNorrZandrelWindowView& ready = *frame->findFrame(1)->view();
    model.position(1).setPlayer(ZDEng::PlayerInfo(), true);  // as the engine router queues it
    ready.onTimer();  // position 1 took its ready report; position 2 waits for its own
    // Commands sent during the setup must not count towards the first case, which compares the
    // whole list.
    engine.commands.clear();
    const std::string run = "{\"cmd\":1,\"isRun\":true,\"robotId\":1}\n";
    const std::string stop = "{\"cmd\":1,\"isRun\":false,\"robotId\":1}\n";
    struct Case {
        const char* line;
        const char* answer;
        std::vector<std::string> sent;  // to the engine by this line
        bool running;                   // position 1 afterwards
    };
    // Order matters here too, since each case starts from the running state the previous one left.
    // The second "on" finds position 1 running, so it gives the same answer but sends nothing.
    // Position 2 is open without a ready report, 3 is not open, and 6 is out of range.
    const std::vector<Case> cases = {
        {"autoplay 1 on", "control: autoplay 1 on", {run}, true},
        {"autoplay 1 on", "control: autoplay 1 on", {}, true},
        {"autoplay  1  off ", "control: autoplay 1 off", {stop}, false},
        {"autoplay 1 off", "control: autoplay 1 off", {}, false},
        {"autoplay 2 on", "control: not linked 2", {}, false},
        {"autoplay 3 on", "control: no position 3", {}, false},
        {"autoplay 6 on", "control: unknown autoplay 6 on", {}, false},
        {"autoplay 1", "control: unknown autoplay 1", {}, false},
        {"autoplay 1 yes", "control: unknown autoplay 1 yes", {}, false},
        {"autoplay 1 on off", "control: unknown autoplay 1 on off", {}, false},
        {"autoplay", "control: unknown autoplay", {}, false},
        {"notify-test", "control: notify-test no channels", {}, false},
        {"notify-test now", "control: unknown notify-test now", {}, false},
    };
    for (const Case& c : cases) {
        control->handleLine(QString::fromUtf8(c.line));
        EXPECT_EQ(answers(), std::vector<std::string>{c.answer}) << c.line;
        EXPECT_EQ(engine.commands, c.sent) << c.line;
        EXPECT_EQ(ready.isRunning(), c.running) << c.line;
        // The caption must follow the state, so that a run switched by command looks the same as
        // one switched by hand.
        EXPECT_EQ(ready.runButton()->text(), c.running ? CNorrZandrelWindowView::kStopCaption
                                                       : CNorrZandrelWindowView::kRunCaption) << c.line;
        engine.commands.clear();
    }

    int tests = 0;
    // Until this is set, "notify-test" answers "no channels", as in the cases above. Afterwards
    // the text of the result becomes the answer, behind the usual "control: ".
    shell.actions.setNotifyTest([&tests] {
        ++tests;
        return ActionResult{true, QStringLiteral("notify-test sent 2")};
    });
    control->handleLine(QStringLiteral("notify-test"));
    EXPECT_EQ(answers(), std::vector<std::string>{"control: notify-test sent 2"});
    EXPECT_EQ(tests, 1);
}

}  // namespace
}  // namespace norr::gui
