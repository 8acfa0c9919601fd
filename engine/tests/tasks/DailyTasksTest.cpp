// The daily chores end to end on one robot: what each task sends and when, and what each reply logs and
// queues. Time moves only through the manual clock.
#include <gtest/gtest.h>

#include "ChoreFixture.h"
#include "task/TaskTimer.h"
#include "tasks/DailyTasks.h"

namespace ZDEng::test {
namespace {

using namespace ZDEng;
using Lines = std::vector<std::string>;
using Requests = std::vector<std::string>;

// One day in milliseconds, 86,400,000, the unit the manual clock advances in.
const std::uint32_t kDay = 24u * 60 * 60 * 1000;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class DailyTasksTest : public ChoreFixture {};

// ---- Sign-in ----

TEST_F(DailyTasksTest, SigninAsksUntilAnsweredThenOnceADay) {
    auto* query = enqueue<SigninReqTask>();
    ASSERT_NE(query, nullptr);
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4113,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, 0);  // quiet and fire-and-forget

    // No usable answer: asked again one period later.
    clearHost();
    tickAfter(31000);
    EXPECT_EQ(requests().size(), 1u);

    clearHost();
    receive(4113, R"({"data":{"hasSigned":true}})");
    // The reply stamps the day of the month on the queued query, and that stamp is what silences
    // it until the date changes.
    EXPECT_EQ(query->lastCheckedDay, 6);
    EXPECT_EQ(lines(), (Lines{"D:已经签到", "L:已经签到"}));

    // The rest of the day: the gate refuses, ten seconds at a time.
    clearHost();
    // Thirteen ticks of one hour each stay within day 6, so a request here would mean the stamp
    // was ignored.
    for (int hour = 10; hour < 23; ++hour) tickAfter(60 * 60 * 1000);
    EXPECT_TRUE(requests().empty());
    tickAfter(60 * 60 * 1000);  // midnight: passes over the task its last refusal left selected
    tickAfter(60 * 60 * 1000);
    EXPECT_EQ(norr::localTime().day, 7);
    EXPECT_EQ(requests().size(), 1u) << "asked again once the day changed";
}

TEST_F(DailyTasksTest, SigninReplies) {
    struct Case {
        const char* body;
        // Day stamped on the query; -1 means the reply was not usable and the query is still free
        // to ask again.
        int lastCheckedDay;
        bool queuesSignin;
        Lines lines;
    };
    // Only a JSON boolean at data.hasSigned counts. Both values stamp the day, but true just logs
    // while false queues the sign-in, code 4114.
    const Case cases[] = {
        {R"({"data":{"hasSigned":true}})", 6, false, {"D:已经签到", "L:已经签到"}},
        {R"({"data":{"hasSigned":false}})", 6, true, {}},
        {R"({"data":{"hasSigned":1}})", -1, false, {}},  // a number is no answer
        {R"({"data":{"hasSigned":"true"}})", -1, false, {}},
        {R"({"data":{}})", -1, false, {}},
        {R"({"data":null})", -1, false, {}},
        {R"({"data":[true]})", -1, false, {}},
        {R"({"hasSigned":true})", -1, false, {}},
        {R"(not json)", -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each row needs a fresh query at -1 and no 4114 task left by the row before, or find
        // would report a stale one.
        queue().clear();
        auto* query = enqueue<SigninReqTask>();
        clearHost();
        receive(4113, c.body);
        EXPECT_EQ(query->lastCheckedDay, c.lastCheckedDay);
        EXPECT_EQ(queue().find(4114) != nullptr, c.queuesSignin);
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(DailyTasksTest, AnswerWithoutQueuedQuestionStillActs) {
    // No query is queued here, so there is no task to stamp with the day; the sign-in must be
    // queued all the same.
    receive(4113, R"({"data":{"hasSigned":false}})");
    ASSERT_NE(queue().find(4114), nullptr);
    EXPECT_EQ(queue().find(4114)->name, norr::gbk("执行签到任务"));
}

TEST_F(DailyTasksTest, TwoUnsignedAnswersSendOneSignin) {
    enqueue<SigninReqTask>();
    receive(4113, R"({"data":{"hasSigned":false}})");
    receive(4113, R"({"data":{"hasSigned":false}})");
    // The query plus a single sign-in: the second unsigned answer adds no duplicate.
    EXPECT_EQ(queue().size(), 2u);
    // Three ticks give a duplicate 4114 or a repeated 4113 the chance to show up. The query stays
    // silent because the first answer already stamped today.
    tickAfter();
    tickAfter();
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4114,\"id\":1}\n"});
    EXPECT_EQ(queue().find(4114), nullptr) << "a sent one-shot task leaves the queue";
    EXPECT_EQ(robot.m_awaitCode, 0);
}

// ---- Activity reward ----

TEST_F(DailyTasksTest, RewardQueryRunsEvery35Minutes) {
    enqueue<TakeAwardReqTask>();
    tickAfter();
    clearHost();
    // 35 * 60 * 1000 = 2,100,000 ms lands exactly on the due time. A task is ready only once its
    // due time has passed, so the request goes out on the next tick.
    tickAfter(2100000);
    EXPECT_TRUE(requests().empty()) << "due equals now: not ready yet";
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4129,\"id\":1}\n"});
}

TEST_F(DailyTasksTest, RewardAvailabilityQueuesTheClaimOnlyForTrue) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"data":{"canAward":true}})", true},   {R"({"data":{"canAward":false}})", false},
        {R"({"data":{"canAward":1}})", false},     {R"({"data":{}})", false},
        {R"({"canAward":true})", false},           {R"(garbage)", false},
    };
    for (const auto& [body, queues] : cases) {
        SCOPED_TRACE(body);
        // Without this, the claim queued by the first row would still be found in the rows that
        // expect none.
        queue().clear();
        receive(4129, body);
        EXPECT_EQ(queue().find(4130) != nullptr, queues);
    }
    // The last row queued nothing, so the claim is alone in the queue and its request is the only
    // one the tick can send.
    receive(4129, R"({"data":{"canAward":true}})");
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4130,\"id\":1}\n"});
}

TEST_F(DailyTasksTest, RewardTakenWhateverTheResult) {
    // The result is not consulted, but the envelope is: the reply further down has result 0 and is
    // still rejected for lacking its scene.
    for (int result : {0, 1, -3}) {
        clearHost();
        receiveEnvelope(4130, result);
        EXPECT_EQ(lines(), (Lines{"L:已经获取奖励", "D:已经获取奖励"})) << result;
    }
    clearHost();
    receive(4130, R"({"result":0,"cmd":4130,"sceneType":1})");  // no "scene"
    EXPECT_EQ(lines(), Lines{"D:回复格式错误"});
}

// ---- Levy ----

TEST_F(DailyTasksTest, LevyWaitsForItsReplyAndLogsTheOutcome) {
    enqueue<LevyExeTask>();
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4131,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, 4131);

    clearHost();
    receiveGold(5000);  // another code while the levy is awaited: dropped
    EXPECT_EQ(robot.m_playerInfo.gold, 0);
    EXPECT_EQ(robot.m_awaitCode, 4131);

    receiveEnvelope(4131, 0);
    EXPECT_EQ(robot.m_awaitCode, 0);
    EXPECT_EQ(lines(), (Lines{"L:内政征收完毕", "D:内政征收完毕"}));

    clearHost();
    // Set by hand so that the failure reply arrives as an awaited one without a second levy being
    // sent, which would also move the due time checked below.
    robot.m_awaitCode = 4131;
    receiveEnvelope(4131, 2);
    // The L line is the same for result 2 as for 0; only the D line tells failure from success.
    EXPECT_EQ(lines(), (Lines{"L:内政征收完毕", "D:内政征收失败"}));

    // The next levy is fifty minutes after the last.
    clearHost();
    // 50 * 60 * 1000 = 3,000,000 ms, counted from the send, since the clock has not moved between.
    // Again the exact due time is not yet ready.
    tickAfter(3000000);
    EXPECT_TRUE(requests().empty());
    tickAfter();
    EXPECT_EQ(requests().size(), 1u);
}

// ---- Guild prayer ----

TEST_F(DailyTasksTest, PrayerCountLimitsThePrayers) {
    auto* prayer = enqueue<PrayExeTask>();
    // The answer sets the day along with the count. Without today's day on the task, the gate
    // would treat this as a new day and start from 60.
    receive(4531, R"({"data":{"leftTime":3}})");
    EXPECT_EQ(lines(), (Lines{"L:查询祈福次数完毕", "D:查询祈福次数成功"}));
    EXPECT_EQ(prayer->prayerDay, 6);
    EXPECT_EQ(prayer->prayersLeft, 3);

    clearHost();
    // Six rounds for three prayers: each success lowers the count, so num goes 3, 2, 1 and the
    // remaining rounds send nothing. The reply is given only while 4530 is awaited, because an
    // unrequested success would lower the count as well.
    for (int i = 0; i < 6; ++i) {
        tickAfter(31000);
        if (robot.m_awaitCode == 4530) receiveEnvelope(4530, 0);
    }
    EXPECT_EQ(requests(), (Requests{"{\"cmd\":4530,\"num\":3}\n", "{\"cmd\":4530,\"num\":2}\n",
                                    "{\"cmd\":4530,\"num\":1}\n"}));
    EXPECT_EQ(prayer->prayersLeft, 0);

    // A new day renews the count to 60.
    clearHost();
    clock.advance(kDay);
    tickAfter();  // passes over the task its last refusal left selected
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"cmd\":4530,\"num\":60}\n"});
    EXPECT_EQ(prayer->prayerDay, 7);
}

TEST_F(DailyTasksTest, FirstPrayerOfTheDayStartsAtSixty) {
    auto* prayer = enqueue<PrayExeTask>();
    // With no 4531 answer received, the gate itself fills in 60. The request carries the count
    // before this prayer, and the successful reply then brings it to 59.
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"cmd\":4530,\"num\":60}\n"});
    EXPECT_EQ(robot.m_awaitCode, 4530);
    receiveEnvelope(4530, 0);
    EXPECT_EQ(prayer->prayersLeft, 59);
}

TEST_F(DailyTasksTest, PrayerCountReplies) {
    struct Case {
        const char* body;
        int left;
        bool logs;
    };
    // Any reply that parses sets the count and logs. A fraction is cut, 4.9 to 4, while a missing
    // count, a string or a number too large for an int such as 1e12 gives 0.
    const Case cases[] = {
        {R"({"data":{"leftTime":7}})", 7, true},
        {R"({"data":{}})", 0, true},  // no count: none left for the day
        {R"({})", 0, true},
        {R"({"data":{"leftTime":"7"}})", 0, true},
        {R"({"data":{"leftTime":4.9}})", 4, true},
        {R"({"data":{"leftTime":1e12}})", 0, true},
        {R"({"data":5})", 0, true},
        {R"(not json)", 60, false},  // dropped: nothing to read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        queue().clear();
        auto* prayer = enqueue<PrayExeTask>();
        // Starting from 60 tells a count that was set to 0 apart from one that was never touched.
        prayer->prayersLeft = 60;
        clearHost();
        receive(4531, c.body);
        EXPECT_EQ(prayer->prayersLeft, c.left);
        EXPECT_EQ(lines().size(), c.logs ? 2u : 0u);
    }
}

TEST_F(DailyTasksTest, PrayerOutcomes) {
    auto* prayer = enqueue<PrayExeTask>();
    prayer->prayersLeft = 5;
    receiveEnvelope(4530, 0);
    EXPECT_EQ(lines(), (Lines{"D:祈福成功", "L:祈福成功"}));
    EXPECT_EQ(prayer->prayersLeft, 4);
    clearHost();
    // A failed prayer is not counted, so the 4 left after the success stay 4.
    receiveEnvelope(4530, 1);
    EXPECT_EQ(lines(), (Lines{"L:祈福失败", "D:祈福失败"}));
    EXPECT_EQ(prayer->prayersLeft, 4);
}

// ---- Contribution ----

TEST_F(DailyTasksTest, ContributionGate) {
    struct Case {
        int gold;
        int threshold;
        const char* request;  // null: nothing sent, retried 10 s later
    };
    // Gold must reach both the threshold and 1000. The amount sent is the gold rounded down to
    // whole thousands, so 12345 gives 12000 and 1999 gives 1000.
    const Case cases[] = {
        {999, 0, nullptr},  // the 1000 floor applies
        {12345, 5000, "{\"cmd\":4529,\"gold\":12000}\n"},
        {4999, 5000, nullptr},
        {5000, 5000, "{\"cmd\":4529,\"gold\":5000}\n"},
        {1000, 0, "{\"cmd\":4529,\"gold\":1000}\n"},
        {1999, 1000, "{\"cmd\":4529,\"gold\":1000}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        queue().clear();
        configure(R"({"基本背包":{"自动捐献":1,"捐献/占星":1,"捐献黄金最小值":)" + std::to_string(c.threshold) + "}}");
        receiveGold(c.gold);
        auto* task = enqueue<ContributeExeTask>();
        clearHost();
        tickAfter();
        if (c.request) {
            EXPECT_EQ(requests(), Requests{c.request});
            EXPECT_EQ(robot.m_awaitCode, 4529);
            EXPECT_EQ(task->due, ZDEng::timerAdd(now(), 30000));
            // No 4529 reply is fed in this test. If the wait stayed, the next row's gold reply
            // would be dropped as another code and the row would run with old gold.
            robot.m_awaitCode = 0;
        } else {
            EXPECT_TRUE(requests().empty());
            // A refusal adds ten seconds to the old due time, not to the current time. The task
            // was due when queued, one 1000 ms tick ago, which leaves 9000.
            EXPECT_EQ(task->due, ZDEng::timerAdd(now(), 10000 - 1000));
        }
    }
}

TEST_F(DailyTasksTest, ContributionOutcomes) {
    receiveEnvelope(4529, 0);
    EXPECT_EQ(lines(), (Lines{"L:贡献成功", "D:贡献成功"}));
    clearHost();
    receiveEnvelope(4529, 1);
    EXPECT_EQ(lines(), (Lines{"L:贡献失败", "D:贡献失败"}));
}

// ---- Astrology ----

TEST_F(DailyTasksTest, AstrologyGateAndRequest) {
    configure(R"({"基本背包":{"自动捐献":1,"捐献/占星":0,"占星黄金最小值":2000,"出售星星等级":2}})");
    receiveGold(1500);
    auto* task = enqueue<AstrologyExeTask>();
    tickAfter();
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(task->due, ZDEng::timerAdd(now(), 9000)) << "retried ten seconds after its due time";

    // Exactly the threshold is enough, as the comparison includes equality.
    receiveGold(2000);
    tickAfter(10000);  // passes over the task its refusal left selected
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"cmd\":4513,\"limitGold\":2000,\"quality\":2}\n"});
    EXPECT_EQ(robot.m_awaitCode, 4513);
}

TEST_F(DailyTasksTest, AstrologyNeedsAThousandWhateverTheThreshold) {
    configure(R"({"基本背包":{"自动捐献":1,"捐献/占星":0,"占星黄金最小值":0}})");
    receiveGold(999);
    enqueue<AstrologyExeTask>();
    tickAfter();
    EXPECT_TRUE(requests().empty());
    receiveGold(1000);
    tickAfter(10000);
    tickAfter();
    // limitGold carries the configured threshold, here 0, rather than the floor of 1000 or the
    // player's gold. The quality setting is absent and is sent as 0.
    EXPECT_EQ(requests(), Requests{"{\"cmd\":4513,\"limitGold\":0,\"quality\":0}\n"});
}

TEST_F(DailyTasksTest, StartedAstrologyRegistersItsStopTaskOnce) {
    receiveEnvelope(4513, 0);
    EXPECT_EQ(lines(), (Lines{"L:开始占星", "D:开始占星"}));
    BasicTask* stop = queue().astrologyStopTask;
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->sendCode, 4514);
    EXPECT_EQ(stop->name, norr::gbk("终止占星"));
    const std::int32_t due = ZDEng::timerAdd(now(), 693628928);
    EXPECT_EQ(stop->due, due);

    // Moving the clock makes a second registration visible: a recomputed due time would be 5000 ms
    // later than the first.
    clock.advance(5000);
    receiveEnvelope(4513, 0);
    EXPECT_EQ(queue().astrologyStopTask, stop);
    EXPECT_EQ(stop->due, due);
    EXPECT_EQ(queue().size(), 1u);
}

TEST_F(DailyTasksTest, FailedAstrologyStartsNothing) {
    receiveEnvelope(4513, 1);
    EXPECT_EQ(lines(), (Lines{"L:开始占星失败", "D:开始占星失败"}));
    EXPECT_EQ(queue().astrologyStopTask, nullptr);
    clearHost();
    // Result 0 alone does not start astrology; the envelope lacks its other members, so it is
    // rejected before the result matters.
    receive(4513, R"({"result":0})");
    EXPECT_EQ(lines(), Lines{"D:回复格式错误"});
    EXPECT_EQ(queue().astrologyStopTask, nullptr);
}

TEST_F(DailyTasksTest, AstrologyEndsWhenAMoreImportantChoreComes) {
    configure(R"({"基本背包":{"自动捐献":1,"捐献/占星":0,"占星黄金最小值":1000}})");
    // Far above the threshold, so the silence checked below comes from the running astrology and
    // not from the gold gate.
    receiveGold(50000);
    enqueue<AstrologyExeTask>();
    tickAfter();
    // Success ends the wait for 4513 and registers the stop task, which the rest of the test
    // relies on.
    receiveEnvelope(4513, 0);
    ASSERT_NE(queue().astrologyStopTask, nullptr);

    // Astrology itself (4.3) cannot end its own activity: it only waits.
    clearHost();
    tickAfter(121000);
    EXPECT_TRUE(requests().empty());

    // The levy (9.1, not quiet) makes the stop task run first, and runs once astrology has ended.
    enqueue<LevyExeTask>();
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4514,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, 4514);
    clearHost();
    receiveEnvelope(4514, 0);
    EXPECT_EQ(lines(), (Lines{"L:退出占星", "D:退出占星"}));
    // The levy stayed queued while astrology was being ended and goes out now, with the stop task
    // no longer registered.
    tickAfter(10000);
    EXPECT_EQ(queue().astrologyStopTask, nullptr);
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4131,\"id\":1}\n"});
}

TEST_F(DailyTasksTest, AstrologyEndOutcomes) {
    // Neither a stop task nor a wait for 4514 is set up; the reply alone produces both lines.
    receiveEnvelope(4514, 3);
    EXPECT_EQ(lines(), (Lines{"L:退出占星失败", "D:退出占星失败"}));
}

}  // namespace
}  // namespace ZDEng::test
