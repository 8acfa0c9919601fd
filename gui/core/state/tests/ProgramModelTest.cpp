// The state model: one snapshot a second for the open positions only, the recent lines and alerts kept
// bounded, what an opening clears and what it keeps.
#include <gtest/gtest.h>

#include "Clock.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// Counts a signal's emissions (QSignalSpy lives in a test library the program does not link).
template <typename Sender, typename Signal>
std::shared_ptr<int> countEmissions(Sender* sender, Signal signal) {
    // The connection and the caller share the counter, so it stays valid for whichever lasts
    // longer. The lambda takes none of the signal's arguments, which Qt allows, so one helper fits
    // signals with different parameters.
    auto count = std::make_shared<int>(0);
    QObject::connect(sender, signal, sender, [count] { ++*count; });
    return count;
}

const std::string kReadyRobot = R"({"robotId":2,"ready":true,"running":true,"tasks":[]})";

TEST(ProgramModelTest, TakesOneSnapshotPerOpenPositionAndTellsEachOnce) {
    ProgramModel model(QString(), QStringLiteral("2.02"));
    std::vector<int> asked;
    // Position 2 gets a ready robot and the others an empty text, so position 4 is open and asked,
    // yet ends up without a snapshot.
    model.setSnapshotSource([&](int n) {
        asked.push_back(n);
        return parseRobotSnapshot(n == 2 ? kReadyRobot : std::string());
    });
    model.position(2).setOpen(true);
    model.position(4).setOpen(true);
    const auto second = countEmissions(&model.position(2), &PositionModel::snapshotChanged);
    const auto closed = countEmissions(&model.position(1), &PositionModel::snapshotChanged);
    const auto taken = countEmissions(&model, &ProgramModel::snapshotsTaken);

    model.takeSnapshots();

    // The exact list pins three things: closed positions are not asked, each open one is asked
    // once, and the order is ascending.
    EXPECT_EQ(asked, (std::vector<int>{2, 4}));
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(*closed, 0);
    EXPECT_EQ(*taken, 1);
    ASSERT_TRUE(model.position(2).snapshot());
    EXPECT_TRUE(model.position(2).running());
    EXPECT_FALSE(model.position(4).snapshot());
    // Ready, but the watchdog has not seen this page's ready report: not linked yet.
    EXPECT_FALSE(model.position(2).linked());
    model.position(2).setWatchdog(WatchdogFacts{QStringLiteral("linked"), true, 0, 0});
    EXPECT_TRUE(model.position(2).linked());
}

TEST(ProgramModelTest, KeepsTheNewestLinesAndAlertsAndMarksChoreStarts) {
    ManualClock clock;
    ScopedClock use(clock);
    ProgramModel model(QStringLiteral("a"), QStringLiteral("2.02"));
    model.position(1).setOpen(true);
    for (int i = 0; i < PositionModel::kRecentLogLines + 5; ++i) {
        model.appendLog(1, QStringLiteral("line %1").arg(i));
    }
    clock.advance(5000);
    const LogEntry start = model.appendLog(1, QStringLiteral("正在执行内政征收"));
    const auto& log = model.position(1).recentLog();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(PositionModel::kRecentLogLines));
    EXPECT_EQ(log.front().text, QStringLiteral("line 6"));
    EXPECT_EQ(log.back().seq, start.seq);
    // The chore start is recognised from the line's text alone, as appendLog gets nothing else
    // that marks it.
    EXPECT_EQ(model.position(1).lastChoreStartMs(), start.atMs);
    // The counter covers the dropped lines too, so it runs past the size of the kept log.
    EXPECT_EQ(model.position(1).logLines(), static_cast<quint64>(PositionModel::kRecentLogLines + 6));

    const auto raised = countEmissions(&model, &ProgramModel::alertRaised);
    // One alert more than the bound pushes out "0" and leaves "1" in front. The alerts differ only
    // in their text, and the signal must still come for each of them.
    for (int i = 0; i < ProgramModel::kRecentAlerts + 1; ++i) {
        model.raiseAlert(1, QStringLiteral("test"), QStringLiteral("t"), QString::number(i));
    }
    EXPECT_EQ(*raised, ProgramModel::kRecentAlerts + 1);
    EXPECT_EQ(model.alerts().size(), static_cast<std::size_t>(ProgramModel::kRecentAlerts));
    EXPECT_EQ(model.alerts().front().text, QStringLiteral("1"));
}

TEST(ProgramModelTest, ReopeningClearsTheLastOpeningButKeepsTheCounters) {
    ProgramModel model{QString(), QString()};
    PositionModel& position = model.position(3);
    position.setOpen(true);
    ZDEng::PlayerInfo player;
    player.nickName = "Ada";
    // The true marks this as a ready report, which is what readyReports() counts below.
    position.setPlayer(player, true);
    model.appendLog(3, QStringLiteral("正在执行签到"));
    model.countChore(3, QStringLiteral("签到"), ChoreResult::Success);
    position.setOpen(false);
    position.setOpen(true);
    // The checks run after both setOpen calls, so they fix what a reopened position looks like,
    // not which of the two calls does the clearing.
    EXPECT_FALSE(position.hasPlayer());
    EXPECT_TRUE(position.recentLog().empty());
    EXPECT_EQ(position.lastChoreStartMs(), 0);
    EXPECT_EQ(position.readyReports(), 1u);
    EXPECT_EQ(position.logLines(), 1u);
    EXPECT_EQ(model.choreCounts().value(ProgramModel::choreKeyText(3, QStringLiteral("签到"), ChoreResult::Success)), 1u);
}

}  // namespace
}  // namespace norr::gui
