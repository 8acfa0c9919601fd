/*
 * Checks when a robot's task queue sends, postpones, removes and reports its tasks. A test adds
 * catalogue entries as probe tasks, moves the manual clock, ticks the queue, then reads the codes
 * and lines the host recorded and the tasks' own fields. Two pieces of state link one tick to the
 * next: the time of the last tick, and robot.m_awaitCode, which holds the queue back after a
 * request that expects a reply. Time has to move between adding a task and expecting its send,
 * because a task due exactly now is not yet ready.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "RobotFixture.h"
#include "ZDEngineImpl.h"
#include "task/TaskTimer.h"

namespace ZDEng::test {
namespace {

using catalogue::kDefaultPeriod;

class QueueTest : public RobotFixture {
protected:
    // Ticks once now so later ticks count from a known lastTick.
    void SetUp() override { queue().tick(); }

    // The queue owns the task; the returned pointer is only for looking at it and dangles once the
    // task is removed. A sent one-shot task stays until the next tick, so its state can still be
    // read right after the tick that sent it.
    template <class T = ProbeTask>
    T* add(const TaskEntry& entry, const char* name = nullptr) {
        auto task = std::make_unique<T>(&robot, entry, name);
        T* raw = task.get();
        EXPECT_TRUE(queue().add(std::move(task)));
        return raw;
    }
};

// The early tick at 999 ms must not count as the last tick: if it did, the one at 1000 ms would
// come only 1 ms after it and send nothing.
TEST_F(QueueTest, TicksAtMostOnceASecond) {
    add(catalogue::SigninExe);
    tickAfter(999);
    EXPECT_TRUE(host.sentCodes().empty());
    tickAfter(1);
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4114});
}

// Ready means due strictly before now. With the last tick at T the task is due at T+1000, so the
// tick at T+1000 passes it over and the one at T+2000 sends it.
TEST_F(QueueTest, ATaskDueExactlyNowWaitsForTheNextTick) {
    BasicTask* task = add(catalogue::SigninExe);
    task->due = timerAdd(now(), 1000);
    tickAfter(1000);
    EXPECT_TRUE(host.sentCodes().empty());
    tickAfter(1000);
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4114});
}

// Priorities are compared with their fractions. Cut to whole numbers, 9.4 and 9.5 would tie and
// the first case would send 5001 before 5002. None of the three entries holds the queue for a
// reply, so consecutive ticks can send one each.
TEST_F(QueueTest, SelectsTheHighestPriorityAndKeepsQueueOrderAmongEquals) {
    struct Case {
        std::vector<TaskEntry> queued;
        std::vector<int> sentPerTick;  // the code sent at each following tick
    };
    const TaskEntry a{5001, 0, true, 9.4, 0, "a"}, b{5002, 0, true, 9.5, 0, "b"}, c{5003, 0, true, 9.5, 0, "c"};
    const std::vector<Case> cases = {
        {{a, b}, {5002, 5001}},
        {{b, c}, {5002, 5003}},
        {{c, b}, {5003, 5002}},
        {{a, b, c}, {5002, 5003, 5001}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.sentPerTick));
        // The last task sent in a case is still queued, and add() refuses a second task with its
        // code: without this, 5003 left from the second case would block the third.
        queue().clear();
        host.clear();
        for (const TaskEntry& entry : k.queued) add(entry);
        for (std::size_t i = 0; i < k.sentPerTick.size(); ++i) {
            tickAfter(1000);
            ASSERT_EQ(host.sentCodes().size(), i + 1);
            EXPECT_EQ(host.sentCodes().back(), k.sentPerTick[i]);
        }
    }
}

// The order is part of the check: the request goes to the host before the two lines that announce
// it.
TEST_F(QueueTest, ExecuteSendsTheDefaultBodyThenWritesTheDebugAndLogLines) {
    add(catalogue::LevyExe);
    // Drops the "add task" line, so the three events left are those of the tick.
    host.clear();
    tickAfter(1000);
    const std::vector<Event> events = host.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Command);
    EXPECT_EQ(events[0].type, MovieRequest);
    EXPECT_EQ(events[0].robotId, 1);
    EXPECT_EQ(events[0].text, "{\"Value\":\"\",\"cmd\":4131,\"id\":1}\n");
    EXPECT_EQ(events[1].kind, Kind::Debug);
    EXPECT_EQ(events[1].text, norr::toGbk("内政征收"));
    EXPECT_EQ(events[2].kind, Kind::Log);
    EXPECT_EQ(events[2].text, norr::toGbk("正在执行: 内政征收"));
    EXPECT_EQ(robot.m_awaitCode, 4131);
}

// Sending does not depend on anyone taking the request: the task becomes Done and the awaited code
// is set all the same, so the queue would wait for 4465 as usual.
TEST_F(QueueTest, WithoutAListenerATaskStillCountsAsSent) {
    // The engine's own host, given no listener: it drops the lines and the request.
    ZDEngine engine;
    robot.m_pHost = &ZDEngineImpl::of(engine);
    BasicTask* task = add(catalogue::MiningExe);
    tickAfter(1000);
    EXPECT_EQ(task->state, TaskState::Done);
    EXPECT_EQ(robot.m_awaitCode, 4465);
    EXPECT_TRUE(host.events().empty());
    robot.m_pHost = &host;  // the engine goes before the robot
}

// The steps add up to 1000 + 600000 + 1799000 = 2400000 ms, which still counts as waiting; 1 ms
// more ends the wait. That last tick runs although it comes 1 ms after the one before, so ticks
// spent waiting do not renew the last tick's time. It both clears the code and sends the next
// task.
TEST_F(QueueTest, WaitsFortyMinutesForAnAwaitedReplyThenRunsOn) {
    add(catalogue::LevyExe);
    tickAfter(1000);  // sends, awaits 4131
    const std::int32_t sentAt = now();
    add(catalogue::SigninExe);
    for (std::uint32_t step : {1000u, 600000u, 1799000u}) {  // up to exactly 2400000 after the last tick
        tickAfter(step);
        EXPECT_EQ(host.sentCodes().size(), 1u);
    }
    EXPECT_EQ(timerDiff(now(), sentAt), WatingTaskQueue::kReplyWait);
    EXPECT_EQ(robot.m_awaitCode, 4131);
    tickAfter(1);
    EXPECT_EQ(robot.m_awaitCode, 0);
    EXPECT_EQ(host.sentCodes(), (std::vector<int>{4131, 4114}));
}

TEST_F(QueueTest, TheAwaitedReplyReleasesTheQueueAtTheNextTick) {
    add(catalogue::LevyExe);
    tickAfter(1000);
    add(catalogue::SigninExe);
    tickAfter(5000);
    EXPECT_EQ(host.sentCodes().size(), 1u);
    robot.m_awaitCode = 0;  // what the robot's dispatch does with the 4131 reply
    tickAfter(1000);
    EXPECT_EQ(host.sentCodes(), (std::vector<int>{4131, 4114}));
}

// The wait also has to end for a queue that has never ticked, with no earlier send to count from;
// here the timer reads 2400001, 1 ms past the wait.
TEST_F(QueueTest, ANewQueueBeforeTheHandshakeReleasesTheAwaitedReadyOnceTheTimerIsPastTheWait) {
    robot.m_pTaskQueue = std::make_unique<WatingTaskQueue>(&robot);
    robot.m_awaitCode = 4097;
    add(catalogue::SigninExe);
    clock.setTicks(2400001);
    queue().tick();
    EXPECT_EQ(robot.m_awaitCode, 0);
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4114});
}

// Read as a signed 32-bit number, 0x90000000 is negative, so a new queue that simply compared it
// with a last tick of zero would never start. The 1 ms step is there because a task due exactly
// now is not ready.
TEST_F(QueueTest, ANewQueueRunsAlsoWhenTheTimerReadsPastHalfItsRange) {
    robot.m_pTaskQueue = std::make_unique<WatingTaskQueue>(&robot);
    clock.setTicks(0x90000000u);
    add(catalogue::SigninExe);
    tickAfter(1);
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4114});
}

// The signed difference across the wrap is 0x2000, or 8192 ms. Compared as plain unsigned numbers,
// a due time near 0xFFFFF000 would seem to lie after 0x1000 and the task would be held back.
TEST_F(QueueTest, DueTimesWorkAcrossTheTimerWrap) {
    clock.setTicks(0xFFFFF000u);
    queue().tick();
    add(catalogue::SigninExe);
    tickAfter(0x2000);  // the timer wraps to 0x1000
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4114});
}

// One tick does both: it removes the finished 4114, then sends 4130. The removal must not end the
// walk or skip the task that follows.
TEST_F(QueueTest, ASentOneShotTaskIsRemovedAtTheNextTickAndTheWalkGoesOn) {
    add(catalogue::SigninExe);
    tickAfter(1000);
    BasicTask* next = add(catalogue::TakeAwardExe);
    host.clear();
    tickAfter(1000);
    EXPECT_EQ(queue().find(4114), nullptr);
    EXPECT_EQ(next->state, TaskState::Done);
    const auto debug = host.lines(Kind::Debug);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.front(), "del task: " + norr::toGbk("执行签到任务"));
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4130});
}

// The send code identifies a task in the queue. A refused duplicate leaves the first task's due
// time alone and writes no line, and a null task is refused just as quietly.
TEST_F(QueueTest, AddRefusesASecondTaskWithTheSameSendCode) {
    BasicTask* first = add(catalogue::LevyExe);
    first->due = 12345;
    host.clear();
    EXPECT_FALSE(queue().add(std::make_unique<ProbeTask>(&robot, catalogue::LevyExe)));
    EXPECT_FALSE(queue().add(nullptr));
    EXPECT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue().find(4131), first);
    EXPECT_EQ(first->due, 12345);
    EXPECT_TRUE(host.events().empty());
}

// The three stop-task pointers refer to tasks the queue owns, so both remove() and clear() have to
// reset them or they would dangle. Removing a code that is not queued, such as 9999, writes
// nothing.
TEST_F(QueueTest, AddAndRemoveWriteTheirLinesAndTrackTheStopTasks) {
    host.clear();
    BasicTask* exit = add(catalogue::GuildPlaceExit);
    BasicTask* training = add(catalogue::TrainingAbort);
    BasicTask* astrology = add(catalogue::AstrologyAbort);
    EXPECT_EQ(queue().guildExitTask, exit);
    EXPECT_EQ(queue().trainingStopTask, training);
    EXPECT_EQ(queue().astrologyStopTask, astrology);
    queue().remove(4435);
    queue().remove(9999);
    EXPECT_EQ(queue().guildExitTask, nullptr);
    EXPECT_EQ(queue().find(4435), nullptr);
    EXPECT_EQ(host.lines(Kind::Debug),
              (std::vector<std::string>{"add task: " + norr::toGbk("退出公会秘境"), "add task: " + norr::toGbk("终止修行神殿"),
                                        "add task: " + norr::toGbk("终止占星"), "del task: " + norr::toGbk("退出公会秘境")}));
    queue().clear();
    EXPECT_EQ(queue().size(), 0u);
    EXPECT_EQ(queue().trainingStopTask, nullptr);
    EXPECT_EQ(queue().astrologyStopTask, nullptr);
}

// Removal by the tick is a separate way out from remove() and must reset the pointer too.
TEST_F(QueueTest, AFinishedStopTaskIsForgottenWhenItIsRemoved) {
    BasicTask* stop = add(catalogue::TrainingAbort);
    stop->state = TaskState::Done;
    tickAfter(1000);
    EXPECT_EQ(queue().trainingStopTask, nullptr);
    EXPECT_EQ(queue().find(4450), nullptr);
}

struct PreemptCase {
    const char* what;
    TaskEntry stop;
    // Added to the current time to give the stop task's due time.
    std::int32_t stopDelay;
    TaskEntry top;
    std::vector<int> sent;   // in that tick
    // Whether the tick moves the top task's due time 10000 ms later.
    bool topPostponed;
};

void PrintTo(const PreemptCase& c, std::ostream* os) { *os << c.what; }
// Test names may hold only letters, digits and underscores, so "levy ends astrology" becomes
// levy_ends_astrology. Two cases must not end up with the same name. The cast matters because
// isalnum is undefined for negative char values.
std::string caseName(const testing::TestParamInfo<PreemptCase>& p) {
    std::string name;
    for (const char* c = p.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class PreemptionTest : public QueueTest, public testing::WithParamInterface<PreemptCase> {};

TEST_P(PreemptionTest, StopTasksPreemptTheTopReadyTask) {
    const PreemptCase& c = GetParam();
    BasicTask* stop = add(c.stop);
    stop->due = timerAdd(now(), c.stopDelay);
    BasicTask* top = add(c.top);
    const std::int32_t topDue = top->due;
    tickAfter(1000);
    EXPECT_EQ(host.sentCodes(), c.sent);
    EXPECT_EQ(top->due, c.topPostponed ? timerAdd(topDue, 10000) : topDue);
}

// The outcomes differ by the top task: levy sends the stop task in its place and is postponed, a
// battle is postponed with nothing sent, and a quiet task goes out with its due time unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreemptionTest,
    testing::Values(
        PreemptCase{"levy ends the guild realm", catalogue::GuildPlaceExit, kGuildExitDelay, catalogue::LevyExe, {4435}, true},
        PreemptCase{"prayer ends temple training", catalogue::TrainingAbort, kStopTaskDelay, catalogue::PrayExe, {4450}, true},
        PreemptCase{"a battle waits for the guild realm", catalogue::GuildPlaceExit, kGuildExitDelay, catalogue::MultiBattleExe, {}, true},
        PreemptCase{"a quiet task runs during an activity", catalogue::GuildPlaceExit, kGuildExitDelay, catalogue::SigninReq, {4113}, false},
        PreemptCase{"levy ends astrology", catalogue::AstrologyAbort, kStopTaskDelay, catalogue::LevyExe, {4514}, true}),
    caseName);

// Three tasks are ready, yet the top one moves by 10000 ms, not 30000: the postponement must
// happen once per tick, not once for each ready task.
TEST_F(QueueTest, AstrologyPushesTheTopTaskBackOncePerTickWhateverTheReadyCount) {
    add(catalogue::AstrologyAbort)->due = timerAdd(now(), kStopTaskDelay);
    BasicTask* top = add(catalogue::LevyExe);
    add(catalogue::PrayExe);
    add(catalogue::ContributeExe);
    const std::int32_t topDue = top->due;
    tickAfter(1000);
    EXPECT_EQ(top->due, timerAdd(topDue, 10000));
    EXPECT_EQ(host.sentCodes(), std::vector<int>{4514});
}

class RefusingTask : public ProbePeriodicTask {
public:
    using ProbePeriodicTask::ProbePeriodicTask;
    bool canRun() override { return false; }
};

// With the first due time D, the refusal moves it to D+10000 and leaves the state Selected. The
// next tick only turns Selected back to Waiting, though the task is due again; the one after tries
// it, is refused and moves it to D+20000.
TEST_F(QueueTest, APeriodicTaskThatMayNotRunMovesTenSecondsAndSkipsOneTick) {
    RefusingTask* task = add<RefusingTask>(catalogue::ContributeExe);
    const std::int32_t due = task->due;
    tickAfter(1000);
    EXPECT_TRUE(host.sentCodes().empty());
    EXPECT_EQ(task->due, timerAdd(due, 10000));
    EXPECT_EQ(task->state, TaskState::Selected);
    tickAfter(20000);  // due, but passed over once
    EXPECT_EQ(task->due, timerAdd(due, 10000));
    EXPECT_EQ(task->state, TaskState::Waiting);
    tickAfter(1000);
    EXPECT_EQ(task->due, timerAdd(due, 20000));
}

// A periodic task goes back to Waiting instead of Done, which keeps it in the queue. Its next due
// time counts from the run itself, not from the earlier due time.
TEST_F(QueueTest, APeriodicTaskRunsAgainAfterItsPeriod) {
    auto* task = add<ProbePeriodicTask>(catalogue::PlayerInfo);
    tickAfter(1000);
    EXPECT_EQ(task->lastRun, now());
    EXPECT_EQ(task->due, timerAdd(now(), kDefaultPeriod));
    EXPECT_EQ(task->state, TaskState::Waiting);
    tickAfter(kDefaultPeriod);
    EXPECT_EQ(host.sentCodes().size(), 1u);  // due == now is not yet ready
    tickAfter(1000);
    EXPECT_EQ(host.sentCodes(), (std::vector<int>{4098, 4098}));
    EXPECT_EQ(queue().size(), 1u);
}

// The tick sorts the tasks by due time, and the sort must be stable: the two due at 500000 keep
// the order they were added in. Nothing is due yet, so no send disturbs the result.
TEST_F(QueueTest, OrdersTheQueueByDueTimeKeepingTheOrderOfEquals) {
    BasicTask* late = add(catalogue::LevyExe);
    BasicTask* early = add(catalogue::PrayExe);
    BasicTask* sameAsEarly = add(catalogue::ContributeExe);
    late->due = timerAdd(now(), 900000);
    early->due = sameAsEarly->due = timerAdd(now(), 500000);
    tickAfter(1000);
    ASSERT_EQ(queue().size(), 3u);
    EXPECT_EQ(queue().tasks[0].get(), early);
    EXPECT_EQ(queue().tasks[1].get(), sameAsEarly);
    EXPECT_EQ(queue().tasks[2].get(), late);
}

// The remainder is that of the millisecond timer: 200001 and 201001 both leave 1, and 202002
// leaves 2. Steps of 1000 ms never change it, which is why the last step is 1001.
TEST_F(QueueTest, WritesTheStatusLineWhenTheTimerLeavesRemainderOneModuloFive) {
    clock.setTicks(200001);
    queue().tick();
    EXPECT_EQ(host.lines(Kind::Debug), std::vector<std::string>{"\r\n"});

    add(catalogue::SigninExe);
    // After the 1000 ms tick 3999 ms remain, shown as 3: seconds are cut, not rounded.
    add(catalogue::LevyExe)->due = timerAdd(now(), 1000 + 3999);
    host.clear();
    tickAfter(1000);
    const std::string expected = "\r\n" + norr::toGbk("将会执行执行签到任务") + "\r\n" + "3" +
                                 norr::toGbk("秒后可以执行内政征收") + "\r\n";
    EXPECT_EQ(host.lines(Kind::Debug).front(), expected);

    host.clear();
    tickAfter(1001);  // remainder 2
    for (const std::string& line : host.lines(Kind::Debug)) EXPECT_NE(line.substr(0, 2), "\r\n");
}

// The prayer is due at 295000 and the timer reads 301001, a remainder of one, so the status line
// is written. The task is 6001 ms overdue and must show 0, not -6.
TEST_F(QueueTest, StatusCountsOverdueTasksAsZeroSeconds) {
    clock.setTicks(300000);
    queue().tick();
    add(catalogue::LevyExe);
    add(catalogue::PrayExe)->due = timerAdd(now(), -5000);
    robot.m_awaitCode = 0;
    clock.setTicks(301001);
    host.clear();
    queue().tick();
    const auto debug = host.lines(Kind::Debug);
    ASSERT_FALSE(debug.empty());
    EXPECT_NE(debug.front().find("0" + norr::toGbk("秒后可以执行祈祷")), std::string::npos);
}

}  // namespace
}  // namespace ZDEng::test
