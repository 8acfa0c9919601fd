// A position's log and movie-call queue.
#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <future>

#include "Clock.h"
#include "shell/PositionState.h"

namespace norr::gui {
namespace {

// Runs each test on a manual clock set to 9:05:07, so time stamps can be compared exactly and time
// passes only when a test moves it.
class PositionStateTest : public ::testing::Test {
protected:
    PositionStateTest() { clock.setTimeOfDay(9, 5, 7); }
    norr::ManualClock clock;
    // Declared after the clock it refers to, so it is destroyed first.
    norr::ScopedClock scoped{clock};
};

// Hours, minutes and seconds carry no leading zero. appendLog returns the line without its line
// end, while logText has "\r\n" after each line and the newest line in front.
TEST_F(PositionStateTest, LogLineHasUnpaddedTimeTitleAndText) {
    PositionState position(3);
    EXPECT_EQ(position.appendLog(QStringLiteral("开始挂机")), QStringLiteral("9:5:7 位置3: 开始挂机"));
    clock.setTimeOfDay(23, 59, 10);
    position.appendLog(QStringLiteral("停止挂机"));
    EXPECT_EQ(position.logText(), QStringLiteral("23:59:10 位置3: 停止挂机\r\n9:5:7 位置3: 开始挂机\r\n"));
}

// Each separator character becomes one space, so CR LF leaves two. The limit of 1000 applies to
// the text alone, without the time and title, and the cut mark is added on top of it.
TEST_F(PositionStateTest, EveryLogLineIsOneLineOfAtMostAThousandCharacters) {
    const QString full(1000, QLatin1Char('x'));
    // The limit counts UTF-16 units: 999 letters and this emoji make 1001, so the text is cut.
    // Cutting at 1000 would leave half a surrogate pair, hence only the 999 letters stay.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"forged protocol line", QStringLiteral("ok\ncontrol: robots 1,2,3"), QStringLiteral("ok control: robots 1,2,3")},
        {"CR LF", QStringLiteral("a\r\nb"), QStringLiteral("a  b")},
        {"Unicode separators and NEL", QStringLiteral("a\u2028b\u2029c\u0085d"), QStringLiteral("a b c d")},
        {"vertical tab and form feed", QStringLiteral("a\vb\fc"), QStringLiteral("a b c")},
        {"a tab stays", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {"exactly at the limit", full, full},
        {"one past the limit", full + QStringLiteral("y"), full + QStringLiteral("…[截断]")},
        {"no half character at the cut", QString(999, QLatin1Char('x')) + emoji, QString(999, QLatin1Char('x')) + QStringLiteral("…[截断]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionState position(1);
        EXPECT_EQ(position.appendLog(c.text), QStringLiteral("9:5:7 位置1: ") + c.shown);
        EXPECT_EQ(position.logText(), QStringLiteral("9:5:7 位置1: ") + c.shown + QStringLiteral("\r\n"));
    }
}

TEST_F(PositionStateTest, LogPastLimitIsCutToNewestPartBeforeTheNextLine) {
    PositionState position(1);
    // Lines of 100 characters ("9:5:7 位置1: " is 11, the text 87, "\r\n" 2): 103 of them reach 10300.
    const QString text(87, QLatin1Char('x'));
    int lines = 0;
    // Stops at the first line that takes the log past the limit. That line is still kept whole,
    // because the cut is made by the next appendLog.
    while (position.logText().size() <= PositionState::kLogLimit) {
        // The last digit makes neighbouring lines differ, so that keeping the wrong part of the
        // log would show in the comparison.
        position.appendLog(text + QString::number(lines % 10));
        ++lines;
    }
    const QString before = position.logText();
    ASSERT_GT(before.size(), PositionState::kLogLimit);
    position.appendLog(QStringLiteral("newest"));
    const QString after = position.logText();
    const QString newest = QStringLiteral("9:5:7 位置1: newest\r\n");
    // The newest lines stand in front, so the left part is the one to keep. The cut goes by
    // characters and may end in the middle of a line.
    EXPECT_EQ(after, newest + before.left(PositionState::kLogKeep));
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

// A full queue keeps what it holds and refuses the new call, whichever of the two queue methods
// brings it.
TEST_F(PositionStateTest, FullMovieCallQueueDropsTheNewestCallWithALogLine) {
    PositionState position(4);
    for (std::size_t i = 0; i < PositionState::kMaxMovieCalls; ++i) {
        ASSERT_TRUE(position.queueMovieCall(QStringLiteral("{\"cmd\":4113,\"n\":%1}\n").arg(i)));
    }
    const QString dropped = QStringLiteral("{\"cmd\":4131,\"say\":\"%1\"}\n").arg(QString(100, QLatin1Char('x')));
    EXPECT_FALSE(position.queueMovieCall(dropped));
    EXPECT_FALSE(position.queueMovieCallOnce(QStringLiteral("{\"cmd\":4099}\n")));
    // Newest first, so the call refused last leads. The long call has 122 characters and is shown
    // as its first 80 with "..."; the short one is shown whole, without its line end.
    EXPECT_EQ(position.logText(),
              QStringLiteral("9:5:7 位置4: 调用队列已满(256条), 丢弃调用: {\"cmd\":4099}\r\n"
                             "9:5:7 位置4: 调用队列已满(256条), 丢弃调用: ") +
                  dropped.left(80) + QStringLiteral("...\r\n"));

    QStringList ran;
    position.drainMovieCalls([&](const QString& text) { ran << text; });
    ASSERT_EQ(ran.size(), static_cast<qsizetype>(PositionState::kMaxMovieCalls));
    EXPECT_EQ(ran.front(), QStringLiteral("{\"cmd\":4113,\"n\":0}\n"));
    EXPECT_EQ(ran.back(), QStringLiteral("{\"cmd\":4113,\"n\":255}\n"));
    EXPECT_TRUE(position.queueMovieCall(dropped));  // room again once the page took its calls
}

TEST_F(PositionStateTest, ACallQueuedOnceWaitsOnlyOnce) {
    PositionState position(1);
    const QString reply = QStringLiteral("{\"cmd\":4099}\n");
    EXPECT_TRUE(position.queueMovieCall(QStringLiteral("{\"cmd\":4113}\n")));
    EXPECT_TRUE(position.queueMovieCallOnce(reply));
    for (int i = 0; i < 1000; ++i) {
        // False here means that the same text is already waiting, not that the queue is full.
        EXPECT_FALSE(position.queueMovieCallOnce(reply));
    }
    EXPECT_TRUE(position.queueMovieCall(QStringLiteral("{\"cmd\":4113}\n")));  // engine calls always queue
    QStringList ran;
    position.drainMovieCalls([&](const QString& text) { ran << text; });
    EXPECT_EQ(ran, (QStringList{"{\"cmd\":4113}\n", reply, "{\"cmd\":4113}\n"}));
    EXPECT_TRUE(position.queueMovieCallOnce(reply));  // taken by the page: the next request is answered
    // A repeated request is turned away without a log line, unlike a call refused by a full queue;
    // otherwise the thousand repeats above would flood the log.
    EXPECT_TRUE(position.logText().isEmpty());
}

TEST_F(PositionStateTest, AnEngineThreadQueuesWhileTheDrainRunsACall) {
    PositionState position(2);
    position.queueMovieCall(QStringLiteral("first"));
    QStringList ran;
    // Lives outside the callback because the destructor of a future from std::async waits for its
    // task. Were queueMovieCall to block until the drain ended, a future local to the callback
    // would hang the test instead of failing it.
    std::future<void> queued;
    position.drainMovieCalls([&](const QString& text) {
        ran << text;
        // The engine queues from its own thread while the page runs this call; it must not wait for it.
        queued = std::async(std::launch::async, [&] { position.queueMovieCall(QStringLiteral("second")); });
        // Holds only if the drain runs its callback without keeping the queue locked; the time
        // limit turns a block into a failed check.
        EXPECT_EQ(queued.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    });
    queued.wait();
    EXPECT_EQ(ran, QStringList{QStringLiteral("first")});  // the later call waits for the next drain
    position.drainMovieCalls([&](const QString& text) { ran << text; });
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// Paced requests: with a fixed seed, each goes at most 3 s after it was queued, none before the one
// queued before it, and the program's own reply keeps its place without a wait of its own. Drained as
// the window's 100 ms timer drains, on the manual clock.
TEST_F(PositionStateTest, PacedRequestsKeepTheirOrderAndWaitAtMostTheMaximum) {
    // Several fixed seeds give different draws, yet each failure can be repeated; the trace names
    // the seed.
    for (std::uint32_t seed : {1u, 2u, 12345u}) {
        SCOPED_TRACE(seed);
        PositionState position(2);
        position.setPacing(3000, seed);
        std::vector<std::uint32_t> queuedAt;
        std::vector<std::pair<QString, std::uint32_t>> ran;
        // Notes the clock's time with each call, so that its wait can be worked out from queuedAt
        // at the same index.
        const auto drain = [&] {
            position.drainMovieCalls([&](const QString& text) { ran.emplace_back(text, clock.tickCount()); });
        };
        int drawnLater = 0;
        for (int i = 0; i < 40; ++i) {
            queuedAt.push_back(clock.tickCount());
            // One reply of the program's own in the middle of the requests shows that it neither
            // overtakes those before it nor falls behind those after it.
            if (i == 20) {
                position.queueMovieCallOnce(QStringLiteral("reply"));
            } else {
                position.queueMovieCall(QString::number(i));
            }
            // Requests come every 100..900 ms, as a busy robot sends them.
            for (int step = 0; step < 1 + i % 9; ++step) {
                clock.advance(100);
                drain();
            }
        }
        // Another 4 s without new requests, longer than the 3 s maximum, so that the last ones
        // queued have run before the count is checked.
        for (int step = 0; step < 40; ++step) {
            clock.advance(100);
            drain();
        }
        ASSERT_EQ(ran.size(), 40u);
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(ran[i].first, i == 20 ? QStringLiteral("reply") : QString::number(i));
            const std::uint32_t waited = ran[i].second - queuedAt[i];
            // At most the maximum, plus the drain's own 100 ms step.
            EXPECT_LE(waited, 3100u) << i;
            if (i > 0) {
                // Equal times are allowed, since one drain may run several calls that have come
                // due.
                EXPECT_GE(ran[i].second, ran[i - 1].second);
            }
            // The clock moves 100 ms before each drain, so 100 is the shortest wait that can be
            // measured; anything above it means the call was held back past its first drain.
            drawnLater += waited > 100 ? 1 : 0;
        }
        // The waits are drawn, not nothing: most requests wait beyond the drain's step.
        EXPECT_GT(drawnLater, 20);
        EXPECT_EQ(position.pacedWait().waiting, 0);
    }
}

TEST_F(PositionStateTest, PacedWaitsAreVisibleAndZeroPacingLeavesTheQueueAsItWas) {
    PositionState paced(1);
    paced.setPacing(3000, 7);
    for (int i = 0; i < 5; ++i) paced.queueMovieCall(QString::number(i));
    const PositionState::PacedWait wait = paced.pacedWait();
    int ran = 0;
    paced.drainMovieCalls([&](const QString&) { ++ran; });
    // The clock has not moved since the calls were queued, and how many are due at once depends on
    // the draw. So the test fixes no number, but asks that the waiting count fall by just as many
    // as ran.
    EXPECT_EQ(wait.waiting - ran, paced.pacedWait().waiting);
    EXPECT_LE(wait.nextInMs, 3000);

    PositionState plain(2);
    // A maximum of 0 turns pacing off even with a seed given: nothing counts as waiting, and a
    // single drain runs all five calls without the clock moving.
    plain.setPacing(0, 7);
    for (int i = 0; i < 5; ++i) plain.queueMovieCall(QString::number(i));
    EXPECT_EQ(plain.pacedWait().waiting, 0);
    QStringList all;
    plain.drainMovieCalls([&](const QString& text) { all << text; });
    EXPECT_EQ(all.size(), 5);
}

}  // namespace
}  // namespace norr::gui
