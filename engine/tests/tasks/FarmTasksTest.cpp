// The farm series: step order, labels, the 5 s and 30 min pauses, the build's renewal, and the reply.
#include "PlayingRobotFixture.h"
#include "tasks/FarmTasks.h"

namespace ZDEng::test {
namespace {

// Drives a single `FarmTask` that holds a list of step codes and sends one of them per run.
// `queueFarm` queues the task and gives it its steps, and `runStep` ticks until a step goes out
// and then answers it. Position, current code, label and due time live in the task and carry over
// from run to run, so the order of the `runStep` calls in a test matters. Each step has to be
// answered before the next is expected.
std::string stepRequest(int code) { return "{\"Value\":\"\",\"cmd\":" + std::to_string(code) + ",\"id\":1}\n"; }

class FarmTest : public PlayingRobotTest {
protected:
    // `renewSteps` stands in for the settings build. The clear drops the lines written while
    // queueing, so tests see only what the steps produce. The queue keeps the task; the pointer is
    // for looking at it.
    FarmTask* queueFarm(const std::vector<std::int32_t>& steps) {
        FarmTask* farm = enqueue<FarmTask>();
        farm->renewSteps(steps);
        host.clear();
        return farm;
    }
    // Runs the next step and answers it; returns the step's request.
    std::string runStep(int result = 0) {
        // One hour is longer than the half-hour rest, so the wait covers both kinds of pause. The
        // check is an `EXPECT` because gtest's fatal `ASSERT` macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(runUntilRequest(3600000));
        const std::string sent = requests().back();
        // Answers with the awaited code, whichever step went out, so the robot is free for the
        // next one.
        receive(robot.m_awaitCode, envelope(robot.m_awaitCode, result));
        return sent;
    }
};

TEST_F(FarmTest, TwoStepsRunFiveSecondsApartThenRestHalfAnHour) {
    FarmTask* farm = queueFarm({4262, 4257});
    EXPECT_EQ(farm->sendCode, 4262);

    tickAfter();
    EXPECT_EQ(requests(), std::vector<std::string>{stepRequest(4262)});
    EXPECT_EQ(robot.m_awaitCode, 4262);
    // The pause is set when the step is sent, not when its reply arrives: 5 seconds between steps,
    // and 30 minutes after the last one.
    EXPECT_EQ(dueIn(*farm), 5000);
    EXPECT_EQ(lines(), (std::vector<std::string>{"debug: 农场任务：收获农场", "log: 正在执行: 农场任务：收获农场"}));

    host.clear();
    receive(4262, envelope(4262, 0));
    EXPECT_EQ(lines(), (std::vector<std::string>{"log: 农场任务执行成功", "debug: 农场任务执行完毕"}));

    ASSERT_TRUE(runUntilRequest(10000));
    EXPECT_EQ(requests().back(), stepRequest(4257));
    EXPECT_EQ(farm->name, norr::gbk("农场任务：自己除草"));
    EXPECT_EQ(dueIn(*farm), 1800000);
    receive(4257, envelope(4257, 0));

    // The next series starts with the first step again.
    EXPECT_FALSE(runUntilRequest(1799000));
    EXPECT_EQ(runStep(), stepRequest(4262));
}

// A list of one step is first and last at once, so each run rests half an hour and the index wraps
// back to 0.
TEST_F(FarmTest, ASingleStepRunsEveryHalfHour) {
    FarmTask* farm = queueFarm({4259});
    for (int series = 0; series < 3; ++series) {
        EXPECT_EQ(runStep(), stepRequest(4259));
        EXPECT_EQ(dueIn(*farm), 1800000);
        EXPECT_EQ(farm->stepIndex, 0);
    }
}

TEST_F(FarmTest, AFailedStepIsReportedAndTheSeriesGoesOn) {
    FarmTask* farm = queueFarm({4263, 4260, 4258});
    EXPECT_EQ(runStep(2), stepRequest(4263));
    EXPECT_EQ(lines().back(), "debug: 农场任务执行失败");
    // The log line only says that the step ended; the debug line after it names the failure.
    EXPECT_EQ(lines()[lines().size() - 2], "log: 农场任务执行结束");
    EXPECT_EQ(runStep(), stepRequest(4260));
    EXPECT_EQ(dueIn(*farm), 5000);
    EXPECT_EQ(runStep(), stepRequest(4258));
    EXPECT_EQ(dueIn(*farm), 1800000);
}

TEST_F(FarmTest, EveryStepTakesItsOwnLabel) {
    const std::pair<int, const char*> steps[] = {
        {4257, "农场任务：自己除草"}, {4258, "农场任务：好友除草"}, {4259, "农场任务：收获神树"},
        {4260, "农场任务：好友充能"}, {4261, "农场任务：自动充能"}, {4262, "农场任务：收获农场"},
        {4263, "农场任务：好友偷菜"},
    };
    std::vector<std::int32_t> codes;
    for (const auto& step : steps) codes.push_back(step.first);
    FarmTask* farm = queueFarm(codes);
    for (const auto& [code, label] : steps) {
        EXPECT_EQ(runStep(), stepRequest(code));
        EXPECT_EQ(farm->name, norr::gbk(label));
        // The reply adds two lines after the step's own log line, which is therefore third from
        // the end.
        EXPECT_EQ(lines()[lines().size() - 3], std::string("log: 正在执行: ") + label);
    }
    // 4256 and 4264 lie just outside the step codes 4257 to 4263 and have no label.
    EXPECT_EQ(FarmTask::stepLabel(4256), nullptr);
    EXPECT_EQ(FarmTask::stepLabel(4264), nullptr);
}

TEST_F(FarmTest, ShrinkingTheListMidSeriesContinuesAtTheSameIndex) {
    FarmTask* farm = queueFarm({4262, 4263, 4261, 4260, 4258});
    for (int i = 0; i < 3; ++i) runStep();
    ASSERT_EQ(farm->stepIndex, 3);
    const std::int32_t due = farm->due;
    const std::int32_t period = farm->period;

    farm->renewSteps({4262, 4257});
    // Renewal puts the first step's code into the task but keeps the index, so the code held here
    // is not the one sent next.
    EXPECT_EQ(farm->sendCode, 4262);
    EXPECT_EQ(farm->replyCode, 4262);
    // A renewal in the middle of a pause neither shortens nor restarts it.
    EXPECT_EQ(farm->due, due);
    EXPECT_EQ(farm->period, period);

    EXPECT_EQ(runStep(), stepRequest(4257));  // steps[3 % 2]
    EXPECT_EQ(dueIn(*farm), 5000);            // 3 + 1 is not 2: not the end of a series
    EXPECT_EQ(farm->stepIndex, 0);
}

TEST_F(FarmTest, WithoutStepsNothingIsSentAndTheTaskTriesAgainTenSecondsLater) {
    FarmTask* farm = queueFarm({});
    EXPECT_EQ(farm->sendCode, CODE_FARM);
    tickAfter();
    EXPECT_TRUE(requests().empty());
    // The ten seconds count from the old due time, not from the tick, which came one second later.
    EXPECT_EQ(dueIn(*farm), 10000 - 1000);
}

TEST_F(FarmTest, TheQueuedFarmTaskIsFoundWhateverStepItHolds) {
    FarmTask* farm = queueFarm({4260, 4261});
    EXPECT_EQ(FarmTask::findQueued(queue()), farm);
    // The task takes the code of its first step as soon as it has steps, so a search for
    // `CODE_FARM` finds nothing.
    EXPECT_EQ(queue().find(CODE_FARM), nullptr);
    runStep();
    EXPECT_EQ(farm->sendCode, 4260);
    EXPECT_EQ(FarmTask::findQueued(queue()), farm);

    // A reply of another step's code still reaches the handler while the task holds 4260.
    host.clear();
    receive(4263, envelope(4263, 0));
    EXPECT_EQ(lines(), (std::vector<std::string>{"log: 农场任务执行成功", "debug: 农场任务执行完毕"}));
}

// With no farm task queued even an unreadable body is passed over without a format error.
TEST_F(FarmTest, FarmRepliesWithoutAFarmTaskWriteNothing) {
    receive(4262, envelope(4262, 0));
    receive(4257, "not json");
    EXPECT_TRUE(lines().empty());
}

TEST_F(FarmTest, AMalformedFarmReplyOnlyReportsTheFormatError) {
    queueFarm({4262});
    // The body lacks `scene`, which makes the envelope malformed although `result` is 0.
    receive(4262, R"({"result":0,"cmd":4262,"sceneType":0})");
    EXPECT_EQ(lines(), std::vector<std::string>{"debug: 回复格式错误"});
}

}  // namespace
}  // namespace ZDEng::test
