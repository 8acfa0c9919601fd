// Quest rewards and mine collection on one robot: the queries, the actions their answers queue, the
// mine's wait for its reply and its place among running activities.
#include <gtest/gtest.h>

#include "ChoreFixture.h"
#include "task/TaskTimer.h"
#include "tasks/MineQuestTasks.h"

namespace ZDEng::test {
namespace {

using namespace ZDEng;
using Lines = std::vector<std::string>;
using Requests = std::vector<std::string>;

// Follows two pairs of tasks: a periodic query asks whether there is something to collect, and a
// positive answer queues the action that collects it. Tests feed the answers in with `receive` and
// tick to let the queued action go out. The queries and the quest reward do not wait for a reply,
// while mining holds the whole queue until its own arrives. Queue and recorded events last for a
// whole test, so loops over cases clear what they need first.
class MineQuestTasksTest : public ChoreFixture {};

// An activity's stop task as the activity's start reply registers it: far in the future.
class StopTask : public BasicTask {
public:
    StopTask(TaskRobot* owner, std::string label, const TaskEntry& entry) : BasicTask(owner, std::move(label), entry) {
        // Adds the delay to the due time the base class has set, so the stop task does not run by
        // itself while a test lasts.
        due = timerAdd(due, kStopTaskDelay);
    }
};

TEST_F(MineQuestTasksTest, QueriesAskOnTheirPeriods) {
    struct Case {
        int code;
        std::int32_t period;
    };
    for (const Case c : {Case{4481, 3000000}, Case{4483, 180000}}) {
        queue().clear();
        if (c.code == 4481)
            enqueue<TakeMissionAwardReqTask>();
        else
            enqueue<MiningReqTask>();
        clearHost();
        tickAfter();
        // Lands exactly on the due time, which is not enough: the second request goes out one
        // second later.
        tickAfter(static_cast<std::uint32_t>(c.period));
        EXPECT_EQ(requests().size(), 1u) << c.code;
        tickAfter();
        const std::string expected = "{\"Value\":\"\",\"cmd\":" + std::to_string(c.code) + ",\"id\":1}\n";
        EXPECT_EQ(requests(), (Requests{expected, expected}));
        // The first request was never answered, yet the second went out, because the queries leave
        // no awaited code behind.
        EXPECT_EQ(robot.m_awaitCode, 0);
    }
}

TEST_F(MineQuestTasksTest, OnlyABooleanTrueQueuesTheAction) {
    struct Case {
        int queryCode;
        int actionCode;
        const char* body;
        bool queues;
    };
    // Each query looks for its own key, so `haveTaskAward` does nothing for 4483. The number 1 and
    // the text "yes" do not count as true, and a null `data`, an array or an empty object is taken
    // as no.
    const Case cases[] = {
        {4483, 4465, R"({"data":{"haveMining":true}})", true},
        {4483, 4465, R"({"data":{"haveMining":false}})", false},
        {4483, 4465, R"({"data":{"haveMining":1}})", false},
        {4483, 4465, R"({"data":{"haveTaskAward":true}})", false},
        {4483, 4465, R"({"data":null})", false},
        {4483, 4465, R"(["haveMining"])", false},
        {4481, 4482, R"({"data":{"haveTaskAward":true}})", true},
        {4481, 4482, R"({"data":{"haveTaskAward":false}})", false},
        {4481, 4482, R"({"data":{"haveTaskAward":"yes"}})", false},
        {4481, 4482, R"({})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        queue().clear();
        clearHost();
        receive(c.queryCode, c.body);
        // The queue was emptied above, so an action found here was queued by this reply.
        EXPECT_EQ(queue().find(c.actionCode) != nullptr, c.queues);
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(MineQuestTasksTest, MiningFreezesTheQueueUntilItsReply) {
    enqueue<MiningReqTask>();
    tickAfter();
    receive(4483, R"({"data":{"haveMining":true}})");
    receive(4483, R"({"data":{"haveMining":true}})");  // refused: one is queued
    // The query and one mining task.
    EXPECT_EQ(queue().size(), 2u);
    clearHost();
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4465,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, 4465);

    // Frozen: even the quiet query waits.
    tickAfter(200000);
    EXPECT_EQ(requests().size(), 1u);

    clearHost();
    receiveEnvelope(4465, 0);
    EXPECT_EQ(robot.m_awaitCode, 0);
    EXPECT_EQ(lines(), (Lines{"L:矿场任务完毕", "D:矿场任务完毕"}));
    // The overdue query goes out on the first tick after the reply.
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4483,\"id\":1}\n"});
    // Mining runs once per positive answer and is gone from the queue afterwards.
    EXPECT_EQ(queue().find(4465), nullptr);
}

TEST_F(MineQuestTasksTest, QuestRewardIsClaimedWithoutWaiting) {
    receive(4481, R"({"data":{"haveTaskAward":true}})");
    tickAfter();
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4482,\"id\":1}\n"});
    // Unlike mining, the claim leaves no awaited code, so the queue goes on without its reply.
    EXPECT_EQ(robot.m_awaitCode, 0);
}

TEST_F(MineQuestTasksTest, ActionOutcomes) {
    struct Case {
        int code;
        int result;
        Lines lines;
    };
    // The log line is the same for success and failure; the debug line alone tells them apart.
    const Case cases[] = {
        {4465, 0, {"L:矿场任务完毕", "D:矿场任务完毕"}},
        {4465, 1, {"L:矿场任务完毕", "D:矿场任务失败"}},
        {4482, 0, {"L:获取任务奖励完毕", "D:获取任务奖励完毕"}},
        {4482, -1, {"L:获取任务奖励完毕", "D:获取任务奖励失败"}},
    };
    for (const Case& c : cases) {
        clearHost();
        receiveEnvelope(c.code, c.result);
        EXPECT_EQ(lines(), c.lines) << c.code << " " << c.result;
    }
    for (int code : {4465, 4482}) {
        clearHost();
        // `scene` is a number where the envelope needs text, so the reply is rejected although
        // `result` is 0.
        receive(code, R"({"result":0,"cmd":4482,"sceneType":0,"scene":7})");
        EXPECT_EQ(lines(), Lines{"D:回复格式错误"}) << code;
    }
}

TEST_F(MineQuestTasksTest, MiningWaitsInTheGuildRealmButEndsTraining) {
    // The guild realm (exit task 8.1) outranks mining (5.0): mining waits ten seconds at a time.
    queue().add(std::make_unique<StopTask>(&robot, taskLabel(catalogue::GuildPlaceExit), catalogue::GuildPlaceExit));
    receive(4483, R"({"data":{"haveMining":true}})");
    BasicTask* mining = queue().find(4465);
    ASSERT_NE(mining, nullptr);
    const std::int32_t due = mining->due;
    tickAfter();
    tickAfter(10000);
    EXPECT_TRUE(requests().empty());
    // Each refusal adds ten seconds to the old due time. The first tick, 1 second in, moves it to
    // due + 10000; the second, at 11 seconds, to due + 20000.
    EXPECT_EQ(mining->due, timerAdd(due, 20000));

    // Temple training (stop task 3.0) is less important: mining makes it stop first, then runs.
    queue().remove(4435);
    queue().add(std::make_unique<StopTask>(&robot, taskLabel(catalogue::TrainingAbort), catalogue::TrainingAbort));
    // The clock now stands 21 seconds after the start, just past the postponed due time, so mining
    // is ready and makes the training's stop request go out.
    tickAfter(10000);
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4450,\"id\":1}\n"});
    receiveEnvelope(4450, 0);
    // Mining does not go out together with the stop. It needs the stop's reply and then another
    // ten seconds.
    tickAfter(10000);
    EXPECT_EQ(requests().back(), "{\"Value\":\"\",\"cmd\":4465,\"id\":1}\n");
}

}  // namespace
}  // namespace ZDEng::test
