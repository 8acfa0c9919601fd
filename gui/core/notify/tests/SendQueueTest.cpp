// One channel's queue on a manual clock: the bound drops the oldest waiting message (never the one on
// its way), the rate limit holds the excess until the window has room, and retries pause, double and
// end, so nothing goes again after a success; a timed-out try leaves one more at most, and a wait the
// server asked for stretches the pause.
#include <gtest/gtest.h>

#include "Clock.h"
#include "notify/SendQueue.h"

namespace norr::gui {
namespace {

NotifyMessage message(const QString& text) { return {QStringLiteral("stopping"), 0, QStringLiteral("T"), text, {}, 0, {}}; }

QString takeText(SendQueue& queue) {
    const auto due = queue.takeDue();
    return due ? due->text : QStringLiteral("(none)");
}

SendTiming timing(int limit, int rate, int attempts = 5) {
    SendTiming t;
    t.queueLimit = limit;
    t.ratePerWindow = rate;
    t.rateWindowMs = 60000;
    t.attempts = attempts;
    t.retryFirstMs = 5000;
    return t;
}

TEST(SendQueueTest, AFullQueueDropsItsOldestWaitingMessageButNotTheOneOnItsWay) {
    ManualClock clock;
    ScopedClock installed(clock);
    SendQueue queue(timing(3, 100));
    queue.push(message(QStringLiteral("1")));
    EXPECT_EQ(takeText(queue), QStringLiteral("1"));  // on its way
    EXPECT_FALSE(queue.push(message(QStringLiteral("2"))));
    EXPECT_FALSE(queue.push(message(QStringLiteral("3"))));
    EXPECT_FALSE(queue.push(message(QStringLiteral("4"))));
    EXPECT_TRUE(queue.push(message(QStringLiteral("5"))));
    EXPECT_TRUE(queue.push(message(QStringLiteral("6"))));
    EXPECT_EQ(queue.dropped(), 2u);
    EXPECT_EQ(queue.waiting(), 3);

    EXPECT_EQ(takeText(queue), QStringLiteral("(none)"));  // one request at a time
    queue.delivered();
    EXPECT_EQ(takeText(queue), QStringLiteral("4"));
    queue.delivered();
    EXPECT_EQ(takeText(queue), QStringLiteral("5"));
    queue.delivered();
    EXPECT_EQ(takeText(queue), QStringLiteral("6"));
    queue.delivered();
    EXPECT_TRUE(queue.idle());
}

TEST(SendQueueTest, TheRateLimitHoldsTheExcessUntilTheWindowHasRoom) {
    ManualClock clock;
    ScopedClock installed(clock);
    SendQueue queue(timing(100, 2));
    for (const char* text : {"a", "b", "c", "d"}) {
        queue.push(message(QString::fromLatin1(text)));
    }
    EXPECT_EQ(takeText(queue), QStringLiteral("a"));
    queue.delivered();
    clock.advance(10000);
    EXPECT_EQ(takeText(queue), QStringLiteral("b"));
    queue.delivered();
    EXPECT_EQ(takeText(queue), QStringLiteral("(none)"));
    EXPECT_EQ(queue.msUntilDue(), 50000);  // "a" leaves the window first
    clock.advance(49999);
    EXPECT_EQ(takeText(queue), QStringLiteral("(none)"));
    clock.advance(1);
    EXPECT_EQ(takeText(queue), QStringLiteral("c"));
    queue.delivered();
    EXPECT_EQ(takeText(queue), QStringLiteral("(none)"));
    clock.advance(10000);  // "b" leaves the window
    EXPECT_EQ(takeText(queue), QStringLiteral("d"));
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(SendQueueTest, RetriesPauseDoublingAndEndAtTheLastTryOrTheFirstSuccess) {
    ManualClock clock;
    ScopedClock installed(clock);
    SendQueue queue(timing(100, 100, 3));
    queue.push(message(QStringLiteral("x")));
    queue.push(message(QStringLiteral("y")));

    EXPECT_EQ(takeText(queue), QStringLiteral("x"));
    EXPECT_TRUE(queue.failed(true));
    EXPECT_EQ(queue.msUntilDue(), 5000);  // "y" waits behind "x": the order is kept
    clock.advance(4999);
    EXPECT_EQ(takeText(queue), QStringLiteral("(none)"));
    clock.advance(1);
    EXPECT_EQ(takeText(queue), QStringLiteral("x"));
    EXPECT_TRUE(queue.failed(true));
    EXPECT_EQ(queue.msUntilDue(), 10000);
    clock.advance(10000);
    EXPECT_EQ(takeText(queue), QStringLiteral("x"));
    EXPECT_FALSE(queue.failed(true));  // the third try was the last

    EXPECT_EQ(takeText(queue), QStringLiteral("y"));
    EXPECT_FALSE(queue.failed(false));  // not worth another try: given up at once
    EXPECT_TRUE(queue.idle());

    queue.push(message(QStringLiteral("z")));
    EXPECT_EQ(takeText(queue), QStringLiteral("z"));
    EXPECT_TRUE(queue.failed(true));
    clock.advance(5000);
    EXPECT_EQ(takeText(queue), QStringLiteral("z"));
    queue.delivered();
    EXPECT_TRUE(queue.idle());
    clock.advance(60000);
    EXPECT_FALSE(queue.msUntilDue());
    EXPECT_EQ(takeText(queue), QStringLiteral("(none)"));
}

TEST(SendQueueTest, ATimedOutTryLeavesOneMoreAtMostAndAnAskedWaitStretchesThePause) {
    ManualClock clock;
    ScopedClock installed(clock);
    SendQueue queue(timing(100, 100, 5));
    queue.push(message(QStringLiteral("x")));
    EXPECT_EQ(takeText(queue), QStringLiteral("x"));
    EXPECT_TRUE(queue.failed(true));  // a refused connection: the full five tries remain
    clock.advance(5000);
    EXPECT_EQ(takeText(queue), QStringLiteral("x"));
    EXPECT_TRUE(queue.failed(FailedTry{true, true, 0}));  // timed out: one more
    clock.advance(10000);
    EXPECT_EQ(takeText(queue), QStringLiteral("x"));
    EXPECT_FALSE(queue.failed(true));  // and no more, whatever failed the last one
    EXPECT_TRUE(queue.idle());

    queue.push(message(QStringLiteral("y")));
    EXPECT_EQ(takeText(queue), QStringLiteral("y"));
    EXPECT_TRUE(queue.failed(FailedTry{true, false, 30000}));
    EXPECT_EQ(queue.msUntilDue(), 30000);  // not the 5 s of its own doubling
    clock.advance(30000);
    EXPECT_EQ(takeText(queue), QStringLiteral("y"));
    EXPECT_TRUE(queue.failed(FailedTry{true, false, 10}));
    EXPECT_EQ(queue.msUntilDue(), 10000);  // a shorter wait asked for does not shorten its own
}

}  // namespace
}  // namespace norr::gui
