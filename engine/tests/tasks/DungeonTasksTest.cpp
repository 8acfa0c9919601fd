// Maze, guild realm, temple training and single dungeons: gates, request bodies, the stop tasks of the
// two activities and how the queue's pre-emption ends them.
#include "PlayingRobotFixture.h"
#include "tasks/BattleTasks.h"
#include "tasks/DungeonTasks.h"

namespace ZDEng::test {
namespace {

// Checks tasks by what leaves the robot: a test writes settings and stamina, queues a task, ticks,
// and compares the recorded requests, log lines and due times. Replies are then fed in with
// `receive`; what their handlers queue goes out on a later tick, so a tick has to follow a reply
// before the next request can be expected. Recorded events pile up until `host.clear()`, which is
// why several tests clear between phases. A code left in `m_awaitCode` marks a request still
// waiting for its reply.
class DungeonTest : public PlayingRobotTest {
protected:
    // Advances the clock by one second before setting the time of day, because due times follow
    // the running clock while the guild gates read the hour and minute. A jump from 19:00 to 20:00
    // therefore brings a due time only one second nearer.
    void tickAt(int hour, int minute, int second) {
        clock.advance(1000);
        setTime(hour, minute, second);
        robot.tick();
    }
};

const std::string kMazeQuery = "{\"Value\":\"\",\"cmd\":4275,\"id\":1}\n";

// ---- underground maze

struct MazeCase {
    const char* name;
    // Upper limit for the sweep: the request carries the smaller of this setting and the reply's
    // `towerIndex`.
    int lastFloor;
    const char* body;
    const char* sweep;  // the sweep request, or "" when none is queued
};

class MazeReplyTest : public DungeonTest, public ::testing::WithParamInterface<MazeCase> {};

TEST_P(MazeReplyTest, QueuesOneSweepOnlyForACompleteSuccessfulReply) {
    const MazeCase& c = GetParam();
    setting(keys::kSectionMilitary, keys::kMazeLastFloor, c.lastFloor);
    auto* query = enqueue<MazeWipeOutReq>();
    tickAfter();
    ASSERT_EQ(requests(), std::vector<std::string>{kMazeQuery});
    EXPECT_EQ(robot.m_awaitCode, CODE_MAZE_WIPE_OUT_REQ);

    host.clear();
    receive(CODE_MAZE_WIPE_OUT_REQ, c.body);
    // These two lines are expected for a failed or unreadable reply too, so they tell that the
    // query ended, not that it succeeded.
    std::vector<std::string> expected{"log: 地下迷宫查询结束", "debug: 地下迷宫查询结束"};
    if (*c.sweep) expected.push_back("debug: add task: 地下迷宫-扫荡");
    EXPECT_EQ(lines(), expected);

    tickAfter();
    if (*c.sweep) {
        // The handler stores both numbers in the queued query task, and the tick that sends the
        // sweep leaves them there.
        EXPECT_EQ(query->towerIndex, 12);
        EXPECT_EQ(query->towerMaxIndex, 30);
        EXPECT_EQ(requests(), std::vector<std::string>{c.sweep});
        EXPECT_EQ(robot.m_awaitCode, CODE_MAZE_WIPE_OUT);
    } else {
        // Nothing is stored from a rejected reply, not even a valid `towerIndex` of 12 that came
        // without `towerMaxIndex`.
        EXPECT_EQ(query->towerIndex, 0);
        EXPECT_TRUE(requests().empty());
    }
}

// The first two rows pin the minimum: limit 10 with index 12 sweeps 10, limit 100 with index 12
// sweeps 12. The other rows each break one condition. A number sent as text counts as missing, for
// `result` as well as for `towerIndex`.
INSTANTIATE_TEST_SUITE_P(
    Replies, MazeReplyTest,
    ::testing::Values(
        MazeCase{"SettingBelowFloor", 10, R"({"result":0,"data":{"towerIndex":12,"towerMaxIndex":30}})",
                 "{\"cmd\":4274,\"num\":10}\n"},
        MazeCase{"SettingAboveFloor", 100, R"({"result":0,"data":{"towerIndex":12,"towerMaxIndex":30}})",
                 "{\"cmd\":4274,\"num\":12}\n"},
        MazeCase{"NoMaxIndex", 100, R"({"result":0,"data":{"towerIndex":12}})", ""},
        MazeCase{"Failed", 100, R"({"result":1,"data":{"towerIndex":12,"towerMaxIndex":30}})", ""},
        MazeCase{"ResultAsText", 100, R"({"result":"0","data":{"towerIndex":12,"towerMaxIndex":30}})", ""},
        MazeCase{"IndexAsText", 100, R"({"result":0,"data":{"towerIndex":"12","towerMaxIndex":30}})", ""},
        MazeCase{"NotJson", 100, "{", ""}),
    CaseName());

// The replies arrive with no query in the queue, so the handler has to cope without a task to
// store the numbers in. The second reply offers floor 40, yet the sweep keeps 12 because the
// queued one is neither replaced nor updated.
TEST_F(DungeonTest, ASweepStillQueuedBlocksTheNextOne) {
    const std::string ok = R"({"result":0,"data":{"towerIndex":12,"towerMaxIndex":30}})";
    receive(CODE_MAZE_WIPE_OUT_REQ, ok);
    receive(CODE_MAZE_WIPE_OUT_REQ, R"({"result":0,"data":{"towerIndex":40,"towerMaxIndex":40}})");
    auto* sweep = dynamic_cast<MazeWipeOut*>(queue().find(CODE_MAZE_WIPE_OUT));
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->sweepFloor, 12);
    EXPECT_EQ(queue().size(), 1u);
}

// ---- guild secret realm

struct GuildTimeCase {
    int hour, minute, second;
    // Whether the single tick at this time sends the entry request.
    bool sends;
};

class GuildReadyTest : public DungeonTest, public ::testing::WithParamInterface<GuildTimeCase> {};

// With "进入公会秘境" set to 20:01 the task is ready from 20:00 to 20:03 whatever its due time, and sends
// in the first three minutes of the hour.
TEST_P(GuildReadyTest, AtTheConfiguredTimeTheTaskIgnoresItsDueTime) {
    const GuildTimeCase& c = GetParam();
    setting(keys::kSectionMilitary, keys::kGuildRealmHour, 20);
    setting(keys::kSectionMilitary, keys::kGuildRealmMinute, 1);
    setTime(19, 0, 0);
    auto* task = enqueue<GuildPlaceExeTask>();
    // 3000000 ms is 50 minutes on the running clock, and `tickAt` uses up one second of it, so an
    // ordinary due check would refuse in every row.
    task->due = now() + 3000000;  // as after a run: the next one not before 19:50
    tickAt(c.hour, c.minute, c.second);
    if (c.sends)
        EXPECT_EQ(requests(), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4433,\"id\":1}\n"});
    else
        EXPECT_TRUE(requests().empty());
}

// 19:00:30 and 21:01:00 lie in the first three minutes of an hour and still send nothing, since
// away from the configured time the due time holds. 20:00:00 sends although the setting says
// 20:01, because the window opens a minute early; 20:03:00 is the first second outside it.
INSTANTIATE_TEST_SUITE_P(Times, GuildReadyTest,
                         ::testing::Values(GuildTimeCase{19, 0, 30, false}, GuildTimeCase{20, 0, 0, true},
                                           GuildTimeCase{20, 1, 30, true}, GuildTimeCase{20, 2, 59, true},
                                           GuildTimeCase{20, 3, 0, false}, GuildTimeCase{21, 1, 0, false}),
    CaseNumber());

TEST_F(DungeonTest, GuildTaskWaitsForMinuteZeroOfTheNextHour) {
    setTime(14, 0, 0);
    auto* task = enqueue<GuildPlaceExeTask>();  // due at once
    tickAt(14, 58, 30);
    EXPECT_TRUE(requests().empty());
    // One minute is left from 58 to 59, plus the fixed ten seconds: 60000 + 10000.
    EXPECT_EQ(dueIn(*task), 70000);  // 14:59:40
    // Refused again in minute 59 (no minutes left to wait, only the 10 s), then sends after 15:00:00.
    ASSERT_TRUE(runUntilRequest(120000));
    // A task runs once its due time has passed, not at the exact moment, and ticks come once a
    // second. The refusals fall at 14:59:41 and 14:59:52, each adding ten seconds, so the next try
    // is at 15:00:03.
    EXPECT_EQ(timeOfDay(), "15:00:03");
    EXPECT_EQ(robot.m_awaitCode, CODE_GUILD_PLACE_EXE);
    // 58 minutes, so the next try comes at about 15:58 and then waits for the following hour as
    // above.
    EXPECT_EQ(dueIn(*task), 3480000);
}

// At 14:10 the sending window has closed, so the due time is 59 - 10 = 49 minutes away. At 14:02
// the window is still open and the task is due at once.
TEST_F(DungeonTest, GuildTaskCreatedLateInTheHourIsDueAtMinute59) {
    setTime(14, 10, 0);
    auto* late = enqueue<GuildPlaceExeTask>();
    EXPECT_EQ(dueIn(*late), 49 * 60000);
    queue().remove(CODE_GUILD_PLACE_EXE);
    setTime(14, 2, 0);
    auto* early = enqueue<GuildPlaceExeTask>();
    EXPECT_EQ(dueIn(*early), 0);
}

TEST_F(DungeonTest, InsideTheRealmOnlyAMoreImportantTaskEndsTheStay) {
    setTime(15, 0, 0);
    enqueue<GuildPlaceExeTask>();
    tickAfter();
    ASSERT_EQ(host.sentCodes(), std::vector<int>{CODE_GUILD_PLACE_EXE});

    host.clear();
    receive(CODE_GUILD_PLACE_EXE, envelope(CODE_GUILD_PLACE_EXE, 0));
    EXPECT_EQ(lines(), (std::vector<std::string>{"log: 进入公会秘境", "debug: 进入公会秘境",
                                                 "debug: add task: 退出公会秘境"}));
    BasicTask* exit = queue().find(CODE_GUILD_PLACE_EXIT);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(queue().guildExitTask, exit);
    // A full day, so the exit does not come due by itself during a stay; it goes out when a more
    // important task needs the robot.
    EXPECT_EQ(dueIn(*exit), 86400000);

    // The entry task comes round again at 16:00 but does not outrank the exit task: nothing goes out,
    // not even in minutes 0 to 2.
    EXPECT_FALSE(runUntilRequest(3850000));
    EXPECT_EQ(clock.localTime().hour, 16);
    EXPECT_GT(clock.localTime().minute, 2);

    // Battle control (10.0) outranks the stay: the exit goes first, battle control after its reply.
    enqueue<FightControlSettingTask>();
    tickAfter();
    EXPECT_EQ(host.sentCodes().back(), CODE_GUILD_PLACE_EXIT);
    receive(CODE_GUILD_PLACE_EXIT, envelope(CODE_GUILD_PLACE_EXIT, 0));
    // The exit's reply ends the wait; battle control can go out on a later tick.
    EXPECT_EQ(robot.m_awaitCode, 0);
    ASSERT_TRUE(runUntilRequest(20000));
    // The pointer refers to a task in the queue, so it must be null again once that exit task has
    // gone.
    EXPECT_EQ(queue().guildExitTask, nullptr);
    EXPECT_EQ(host.sentCodes().back(), CODE_FIGHT_CONTROL_SETTING);
}

// A non-zero `result` leaves a debug line and no log line, and the exit task that would hold the
// robot in the realm is not queued.
TEST_F(DungeonTest, RefusedEntryQueuesNoExitTask) {
    receive(CODE_GUILD_PLACE_EXE, envelope(CODE_GUILD_PLACE_EXE, 1));
    EXPECT_EQ(lines(), std::vector<std::string>{"debug: 无法进入公会秘境"});
    EXPECT_EQ(queue().guildExitTask, nullptr);
    EXPECT_EQ(queue().size(), 0u);
}

// ---- temple training

class TrainingStaminaTest : public DungeonTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The limit is inclusive: 200 still trains and 201 does not.
TEST_P(TrainingStaminaTest, TrainsOnlyAtOrBelow200Stamina) {
    robot.m_playerInfo.weary = GetParam().first;
    enqueue<TrainingExeTask>();
    tickAfter();
    if (GetParam().second)
        EXPECT_EQ(requests(), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4449,\"id\":1}\n"});
    else
        EXPECT_TRUE(requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Stamina, TrainingStaminaTest,
                         ::testing::Values(std::pair{0, true}, std::pair{200, true}, std::pair{201, false},
                                           std::pair{5000, false}));

// Follows the same path as the guild stay: the start reply queues a stop task and records it in
// the queue, a more important task makes the stop go out, and that task follows after the stop's
// reply.
TEST_F(DungeonTest, TrainingEndsWhenAnyMoreImportantTaskBecomesReady) {
    enqueue<TrainingExeTask>();
    tickAfter();
    receive(CODE_TRAINING_EXE, envelope(CODE_TRAINING_EXE, 0));
    BasicTask* stop = queue().find(CODE_TRAINING_ABORT);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(queue().trainingStopTask, stop);
    EXPECT_EQ(dueIn(*stop), kStopTaskDelay);
    robot.m_playerInfo.weary = 300;  // no new training request may go out from here on

    // The training task itself (3.0) comes due again but does not end its own training.
    EXPECT_FALSE(runUntilRequest(300000));

    // The maze query (6.1) does.
    enqueue<MazeWipeOutReq>();
    tickAfter();
    EXPECT_EQ(host.sentCodes().back(), CODE_TRAINING_ABORT);
    host.clear();
    receive(CODE_TRAINING_ABORT, envelope(CODE_TRAINING_ABORT, 0));
    EXPECT_EQ(lines(), (std::vector<std::string>{"log: 退出修行神殿", "debug: 退出修行神殿"}));
    ASSERT_TRUE(runUntilRequest(20000));
    EXPECT_EQ(queue().trainingStopTask, nullptr);
    EXPECT_EQ(requests().back(), kMazeQuery);
}

// ---- single dungeon

struct DungeonCase {
    const char* name;
    // A request needs `stamina` of at least `surplus`; `campaign` is the dungeon to enter, with -1
    // for none chosen; `sweep` above 0 selects the sweep request.
    int stamina, surplus, campaign, sweep;
    const char* request;  // "" when nothing is sent
};

class SingleBattleTest : public DungeonTest, public ::testing::WithParamInterface<DungeonCase> {};

TEST_P(SingleBattleTest, SpendsOnlySurplusStaminaOnAChosenDungeon) {
    const DungeonCase& c = GetParam();
    robot.m_playerInfo.weary = c.stamina;
    setting(keys::kSectionSingleDungeon, keys::kSurplusStamina, c.surplus);
    setting(keys::kSectionSingleDungeon, keys::kCampaignId, c.campaign);
    setting(keys::kSectionSingleDungeon, keys::kUseSweep, c.sweep);
    auto* task = enqueue<SingleBattleTask>();
    tickAfter();
    EXPECT_EQ(dueIn(*task), 30000);  // rescheduled whether it sent or not
    if (!*c.request) {
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(robot.m_awaitCode, 0);
        // A refused run leaves the task on its plain code even when sweeping is switched on, as in
        // "NoDungeonChosen".
        EXPECT_EQ(task->sendCode, CODE_SINGLE_BATTLE);
        return;
    }
    EXPECT_EQ(requests(), std::vector<std::string>{c.request});
    const int code = c.sweep > 0 ? CODE_SINGLE_BATTLE_SWEEP : CODE_SINGLE_BATTLE;
    EXPECT_EQ(robot.m_awaitCode, code);
    EXPECT_EQ(task->sendCode, code);
    // Both codes change together, so that the task awaits the reply that belongs to the request it
    // sent.
    EXPECT_EQ(task->replyCode, code);
    // The task's code depends on the last request, so a search for one fixed code could miss it;
    // `findQueued` has to find it under either.
    EXPECT_EQ(SingleBattleTask::findQueued(queue()), task);
}

// "Plain" has stamina equal to the surplus, 20 against 20, and sends; 19 against 20 does not.
INSTANTIATE_TEST_SUITE_P(
    Settings, SingleBattleTest,
    ::testing::Values(DungeonCase{"Sweep", 25, 20, 1001, 1, "{\"cmd\":4226,\"templateId\":1001}\n"},
                      DungeonCase{"Plain", 20, 20, 1602, 0, "{\"cmd\":4225,\"templateId\":1602}\n"},
                      DungeonCase{"NoDungeonChosen", 25, 20, -1, 1, ""},
                      DungeonCase{"TooLittleStamina", 19, 20, 1001, 0, ""}),
    CaseName());

TEST_F(DungeonTest, ASweepingDungeonTaskGoesBackToThePlainCodeWhenSweepIsSwitchedOff) {
    robot.m_playerInfo.weary = 50;
    setting(keys::kSectionSingleDungeon, keys::kCampaignId, 1001);
    setting(keys::kSectionSingleDungeon, keys::kUseSweep, 1);
    auto* task = enqueue<SingleBattleTask>();
    tickAfter();
    receive(CODE_SINGLE_BATTLE_SWEEP, envelope(CODE_SINGLE_BATTLE_SWEEP, 0));
    EXPECT_EQ(queue().find(CODE_SINGLE_BATTLE), nullptr);
    EXPECT_EQ(queue().find(CODE_SINGLE_BATTLE_SWEEP), task);

    // The change reaches the queued task on its next run, 30 seconds after the last one; the
    // 40-second limit below covers that pause.
    setting(keys::kSectionSingleDungeon, keys::kUseSweep, 0);
    ASSERT_TRUE(runUntilRequest(40000));
    EXPECT_EQ(requests().back(), "{\"cmd\":4225,\"templateId\":1001}\n");
    EXPECT_EQ(SingleBattleTask::findQueued(queue()), task);
}

}  // namespace
}  // namespace ZDEng::test
