// A position's log and movie-call queue.
#include <gtest/gtest.h>

#include <QStringList>

#include "Clock.h"
#include "shell/PositionState.h"

namespace norr::gui {
namespace {

// `clock` must be declared before `scoped`, which is built from it. Time stands still unless a
// test moves it, so whole log lines can be compared.
class PositionStateTest : public ::testing::Test {
protected:
    PositionStateTest() { clock.setTimeOfDay(9, 5, 7); }
    norr::ManualClock clock;
    norr::ScopedClock scoped{clock};
};

TEST_F(PositionStateTest, LogLineHasUnpaddedTimeTitleAndText) {
    PositionState position(3);
    EXPECT_EQ(position.appendLog(QStringLiteral("开始挂机")), QStringLiteral("9:5:7 位置3: 开始挂机"));
    clock.setTimeOfDay(23, 59, 10);
    position.appendLog(QStringLiteral("停止挂机"));
    // The newest line stands first and each line ends in "\r\n".
    EXPECT_EQ(position.logText(), QStringLiteral("23:59:10 位置3: 停止挂机\r\n9:5:7 位置3: 开始挂机\r\n"));
}

TEST_F(PositionStateTest, LogPastLimitIsCutToNewestPartBeforeTheNextLine) {
    PositionState position(1);
    // Lines of 100 characters ("9:5:7 位置1: " is 11, the text 87, "\r\n" 2): 103 of them reach 10300.
    const QString text(87, QLatin1Char('x'));
    int lines = 0;
    // The loop goes by the size of the log, not by a number of lines, so it stops at the first
    // line that passes kLogLimit.
    while (position.logText().size() <= PositionState::kLogLimit) {
        position.appendLog(text + QString::number(lines % 10));
        ++lines;
    }
    const QString before = position.logText();
    // Passing the limit cuts nothing yet; the cut comes with the next line.
    ASSERT_GT(before.size(), PositionState::kLogLimit);
    position.appendLog(QStringLiteral("newest"));
    const QString after = position.logText();
    const QString newest = QStringLiteral("9:5:7 位置1: newest\r\n");
    // The newest text is at the front, so keeping the first kLogKeep characters loses the oldest.
    // The cut goes by characters and may end inside a line.
    EXPECT_EQ(after, newest + before.left(PositionState::kLogKeep));
}

TEST_F(PositionStateTest, ChangedLogIsHandedOutOnceAndNewPositionStartsChanged) {
    PositionState position(2);
    // An empty text is not the same as no value: a new position hands out its empty log once, and
    // only then reports no change.
    EXPECT_EQ(position.takeChangedLog(), QString());
    EXPECT_FALSE(position.takeChangedLog().has_value());
    position.appendLog(QStringLiteral("a"));
    EXPECT_EQ(position.takeChangedLog(), QStringLiteral("9:5:7 位置2: a\r\n"));
    EXPECT_FALSE(position.takeChangedLog().has_value());
}

TEST_F(PositionStateTest, MovieCallsDrainInQueueOrder) {
    PositionState position(1);
    position.queueMovieCall(QStringLiteral("{\"cmd\":4113}\n"));
    position.queueMovieCall(QStringLiteral("{\"cmd\":4099}\n"));
    QStringList ran;
    position.drainMovieCalls([&](const QString& text) { ran << text; });
    EXPECT_EQ(ran, (QStringList{QStringLiteral("{\"cmd\":4113}\n"), QStringLiteral("{\"cmd\":4099}\n")}));
    EXPECT_FALSE(position.hasMovieCalls());
}

}  // namespace
}  // namespace norr::gui
