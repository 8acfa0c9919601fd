// Battles and arenas: battle control, world boss, multi-player arena, single challenges, battlefield
// hauling. Every gate is driven with the manual clock; requests are compared byte for byte.
#include "PlayingRobotFixture.h"
#include "tasks/BattleTasks.h"

namespace ZDEng::test {
namespace {

// One minute in milliseconds, the unit of the task timer.
constexpr std::int32_t kMin = 60000;

// Sets the time of day after one more second has passed on the timer, and ticks the robot there.
class BattleTest : public PlayingRobotTest {
protected:
    // Timer and time of day are separate: due times follow the first, opening hours the second.
    // setTime may therefore jump hours ahead or back without making a task due. The second on the
    // timer is needed because the queue acts at most once a second and only on tasks strictly past
    // their due time.
    void tickAt(int hour, int minute, int second) {
        clock.advance(1000);
        setTime(hour, minute, second);
        robot.tick();
    }
};

// ---- battle control

struct ControlCase {
    const char* name;
    // When false the setting is not written at all, and value is ignored.
    bool present;
    int value;
    const char* request;
};

class FightControlTest : public BattleTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(FightControlTest, SendsTheSwitchAsBooleanThenOnlyReleasesTheGate) {
    if (GetParam().present) setting(keys::kSectionMilitary, keys::kFightControl, GetParam().value);
    enqueue<FightControlSettingTask>();
    tickAfter();
    EXPECT_EQ(requests(), std::vector<std::string>{GetParam().request});
    EXPECT_EQ(robot.m_awaitCode, CODE_FIGHT_CONTROL_SETTING);

    // Drops the lines of the add and the send, so the check below sees only what the reply writes.
    host.clear();
    receive(CODE_FIGHT_CONTROL_SETTING, envelope(CODE_FIGHT_CONTROL_SETTING, 0));
    EXPECT_EQ(robot.m_awaitCode, 0);
    EXPECT_TRUE(lines().empty());
    tickAfter();  // one-shot: removed at the next tick that runs
    EXPECT_EQ(queue().find(CODE_FIGHT_CONTROL_SETTING), nullptr);
}

// Only values above zero switch the control on. The row with -1 tells this apart from a plain test
// for nonzero, and an absent setting counts as off.
INSTANTIATE_TEST_SUITE_P(
    Switch, FightControlTest,
    ::testing::Values(ControlCase{"Absent", false, 0, "{\"cmd\":4577,\"isOn\":false}\n"},
                      ControlCase{"Off", true, 0, "{\"cmd\":4577,\"isOn\":false}\n"},
                      ControlCase{"Negative", true, -1, "{\"cmd\":4577,\"isOn\":false}\n"},
                      ControlCase{"On", true, 1, "{\"cmd\":4577,\"isOn\":true}\n"},
                      ControlCase{"Two", true, 2, "{\"cmd\":4577,\"isOn\":true}\n"}),
    CaseName());

TEST_F(BattleTest, FightControlWritesItsNameAndRunningLine) {
    enqueue<FightControlSettingTask>();
    tickAfter();
    EXPECT_EQ(lines(), (std::vector<std::string>{"debug: add task: 设置战斗控制", "debug: 设置战斗控制",
                                                 "log: 正在执行: 设置战斗控制"}));
}

// ---- world boss

struct ClockCase {
    int hour, minute, second;
    // In milliseconds; a negative value means the due time has already passed.
    std::int32_t wait;  // expected due - now
};

class FightBossCreatedTest : public BattleTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FightBossCreatedTest, IsDueAtTheNextOpening) {
    const ClockCase& c = GetParam();
    setTime(c.hour, c.minute, c.second);
    auto* task = enqueue<FightBossTask>();
    EXPECT_EQ(dueIn(*task), c.wait);
}

// Outside hour 21 the wait is counted in whole minutes up to 21:29, so the seconds of the start
// carry over: 9:15:20 gives 1289 - 555 = 734 minutes and ends at 21:29:20. From 21:00 until
// 21:32:59 it is the exact distance to 21:30:00, which turns negative after that moment: 21:32:30
// gives -150000. From 21:33 on the target is the next day, 1440 - 4 = 1436 minutes away.
INSTANTIATE_TEST_SUITE_P(
    Times, FightBossCreatedTest,
    ::testing::Values(ClockCase{0, 0, 0, (21 * 60 + 29) * kMin},      // 21:29 today
                      ClockCase{9, 15, 20, 734 * kMin},               // 21:29:20 today
                      ClockCase{20, 59, 0, 30 * kMin},                // 21:29 today
                      ClockCase{21, 0, 0, 30 * kMin},                 // 21:30:00
                      ClockCase{21, 27, 40, 140000},                  // 21:30:00
                      ClockCase{21, 31, 0, -60000},                   // due at once
                      ClockCase{21, 32, 30, -150000},                 // due at once
                      ClockCase{21, 33, 0, 1436 * kMin},              // 21:29 tomorrow
                      ClockCase{23, 5, 0, 1344 * kMin}),             // 21:29 tomorrow
    CaseNumber());

class FightBossRefusedTest : public BattleTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FightBossRefusedTest, SleepsUntilTheNextOpeningPlusTheUsualPostponement) {
    const ClockCase& c = GetParam();
    // Creation inside the window makes the task due at once, so the tick below reaches its time
    // check. Created at the tested hour, it would just sleep and the refusal would never happen.
    setTime(21, 31, 0);
    auto* task = enqueue<FightBossTask>();  // due at once
    tickAt(c.hour, c.minute, c.second);
    EXPECT_TRUE(requests().empty());
    // The refusal first sets the due time to the next opening, then the queue's postponement for a
    // periodic task that may not run adds its ten seconds on top.
    EXPECT_EQ(dueIn(*task), c.wait + 10000);
}

// 21:27:40 and 21:33:00 lie just outside the window, which covers 21:28:00 to 21:32:59.
INSTANTIATE_TEST_SUITE_P(Times, FightBossRefusedTest,
                         ::testing::Values(ClockCase{21, 27, 40, 140000},        // 21:30:10
                                           ClockCase{21, 20, 0, 600000},         // 21:30:10
                                           ClockCase{21, 33, 0, 1436 * kMin},    // 21:29:10 tomorrow
                                           ClockCase{23, 5, 0, 1344 * kMin},     // 21:29:10 tomorrow
                                           ClockCase{9, 15, 0, 734 * kMin}),    // 21:29:10 today
    CaseNumber());

TEST_F(BattleTest, FightBossRefusedAt212740SendsRightAfter213010) {
    setTime(21, 31, 0);
    enqueue<FightBossTask>();
    tickAt(21, 27, 40);
    // From 21:27:40 to 21:30:10 is 150 seconds, so the limit of 200 seconds leaves room for the
    // tick that follows.
    ASSERT_TRUE(runUntilRequest(200000));
    EXPECT_EQ(timeOfDay(), "21:30:11");  // the first tick strictly after 21:30:10
    EXPECT_EQ(requests(), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4417,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, CODE_FIGHT_BOSS);
}

TEST_F(BattleTest, FightBossFightsOnlyInsideTheWindowEveryTwentySecondsAfterEachReply) {
    setTime(9, 15, 0);
    enqueue<FightBossTask>();
    std::vector<std::string> sentAt;
    // The limit of 25 hours has to span the pause from one evening to the next, otherwise the loop
    // would end without the second day's fight.
    while (runUntilRequest(25 * 3600 * 1000)) {
        sentAt.push_back(timeOfDay());
        // The clock starts on day 6. The first fight of the next day is recorded and then ends the
        // loop.
        if (clock.localTime().day != 6) break;
        // Without the reply the robot would go on awaiting the code and the next fight would be
        // held back.
        receive(CODE_FIGHT_BOSS, envelope(CODE_FIGHT_BOSS, 0));
    }
    ASSERT_GE(sentAt.size(), 3u);
    EXPECT_EQ(sentAt.front(), "21:29:01");
    // Refused at 21:33:13, so the next evening's first fight comes at 21:29:13 plus 10 s and a tick.
    EXPECT_EQ(sentAt.back(), "21:29:24");
    // Leaves out the last entry, which belongs to the next evening. The times can be compared as
    // text because they have a fixed width with leading zeros.
    for (std::size_t i = 0; i + 1 < sentAt.size(); ++i) {
        EXPECT_GE(sentAt[i], "21:28:00");
        EXPECT_LE(sentAt[i], "21:32:59");
    }
    // Each fight is due 20 s after the last and goes out on the first tick past that. Twelve
    // fights reach 21:29:01 + 11 * 21 s = 21:32:52; the thirteenth try at 21:33:13 falls outside
    // the window.
    EXPECT_EQ(sentAt.size() - 1, 12u);  // 21:29:01, 21:29:22, ... every 21 s with one-second ticks
}

// ---- multi-player arena

struct HourCase {
    int hour, minute;
    bool asks;
};

class MultiBattleHoursTest : public BattleTest, public ::testing::WithParamInterface<HourCase> {};

TEST_P(MultiBattleHoursTest, AsksOnlyDuringTheArenaHours) {
    const HourCase& c = GetParam();
    auto* task = enqueue<MultiBattleReqTask>();
    tickAt(c.hour, c.minute, 0);
    if (c.asks) {
        EXPECT_EQ(requests(), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4242,\"id\":1}\n"});
        EXPECT_EQ(robot.m_awaitCode, 0);   // a quiet query awaits nothing
        EXPECT_EQ(dueIn(*task), 60000);  // once a minute
    } else {
        EXPECT_TRUE(requests().empty());
        // The task was due when it was made and the tick came 1000 ms later, so 9000 of the 10000
        // ms remain.
        EXPECT_EQ(dueIn(*task), 10000 - 1000);  // postponed 10 s from its old due time
    }
}

// The arena is open for the whole of hours 12 and 18; the rows take the minute on either side of
// each edge where the answer changes.
INSTANTIATE_TEST_SUITE_P(Hours, MultiBattleHoursTest,
                         ::testing::Values(HourCase{11, 59, false}, HourCase{12, 0, true}, HourCase{12, 59, true},
                                           HourCase{13, 0, false}, HourCase{18, 0, true}, HourCase{18, 59, true},
                                           HourCase{19, 0, false}),
    CaseNumber());

struct FlagCase {
    const char* body;
    bool queues;
};

class CanBattleReplyTest : public BattleTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(CanBattleReplyTest, MultiBattleStartsOnlyOnABooleanTrue) {
    // The reply is handled although no query task is queued; unlike the single challenge, this
    // start needs no counter.
    receive(CODE_MULTI_BATTLE_REQ, GetParam().body);
    EXPECT_EQ(queue().find(CODE_MULTI_BATTLE_EXE) != nullptr, GetParam().queues);
}

TEST_P(CanBattleReplyTest, SingleChallengeStartsOnlyOnABooleanTrue) {
    auto* query = enqueue<LaunchBattleReqTask>();
    // A count well above zero, so that the content of the reply alone decides whether a launch is
    // queued.
    query->challengesLeft = 5;
    receive(CODE_LAUNCH_BATTLE_REQ, GetParam().body);
    EXPECT_EQ(queue().find(CODE_LAUNCH_BATTLE_EXE) != nullptr, GetParam().queues);
    // A challenge is used up only when a launch is really queued; a refused or unreadable reply
    // leaves the count at 5.
    EXPECT_EQ(query->challengesLeft, GetParam().queues ? 4 : 5);
}

// Only a JSON true under an object named data counts. The number 1, the text "true", data that is
// null or an array, a flag at the top level and text that does not parse must all queue nothing.
INSTANTIATE_TEST_SUITE_P(Bodies, CanBattleReplyTest,
                         ::testing::Values(FlagCase{R"({"data":{"canBattle":true}})", true},
                                           FlagCase{R"({"data":{"canBattle":false}})", false},
                                           FlagCase{R"({"data":{"canBattle":1}})", false},
                                           FlagCase{R"({"data":{"canBattle":"true"}})", false},
                                           FlagCase{R"({"data":null})", false}, FlagCase{R"({"data":[true]})", false},
                                           FlagCase{R"({"canBattle":true})", false}, FlagCase{"not json", false}),
    CaseNumber());

TEST_F(BattleTest, MultiBattleSendsTheDefaultBodyAndAwaitsItsResult) {
    receive(CODE_MULTI_BATTLE_REQ, R"({"data":{"canBattle":true}})");
    tickAfter();
    EXPECT_EQ(requests(), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4241,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, CODE_MULTI_BATTLE_EXE);
}

// ---- single-challenge arena

TEST_F(BattleTest, SingleChallengeWithoutItsQueryQueuesNothing) {
    // The count of challenges is kept in the query task, so without that task a positive answer
    // starts nothing.
    receive(CODE_LAUNCH_BATTLE_REQ, R"({"data":{"canBattle":true}})");
    EXPECT_EQ(queue().find(CODE_LAUNCH_BATTLE_EXE), nullptr);
}

TEST_F(BattleTest, SingleChallengeSendsTheChosenOpponentKind) {
    setting(keys::kSectionMilitary, keys::kSingleChallenge, 3);
    enqueue<LaunchBattleReqTask>();
    receive(CODE_LAUNCH_BATTLE_REQ, R"({"data":{"canBattle":true}})");
    setting(keys::kSectionMilitary, keys::kSingleChallenge, 2);  // read when the launch goes out
    // The query is due as well and could be sent at this tick instead; removing it leaves the
    // launch as the only request.
    queue().remove(CODE_LAUNCH_BATTLE_REQ);
    tickAfter();
    EXPECT_EQ(requests(), std::vector<std::string>{"{\"cmd\":4178,\"type\":2}\n"});
    EXPECT_EQ(robot.m_awaitCode, CODE_LAUNCH_BATTLE_EXE);
}

TEST_F(BattleTest, SingleChallengeCountsTwentyOneLaunchesADayThenRenewsOnTheNextDay) {
    setTime(10, 0, 0);
    auto* query = enqueue<LaunchBattleReqTask>();
    tickAfter();
    ASSERT_EQ(host.sentCodes(), std::vector<int>{CODE_LAUNCH_BATTLE_REQ});
    // Sending the day's first query sets the count to 20 and notes the day, which later tells the
    // task when to renew.
    EXPECT_EQ(query->challengesLeft, 20);
    EXPECT_EQ(query->challengeDay, 6);

    query->challengesLeft = 0;  // twenty launches already made today
    receive(CODE_LAUNCH_BATTLE_REQ, R"({"data":{"canBattle":true}})");
    // A count of 0 still allows one launch and only -1 ends the day. Going from 20 down to -1
    // makes the twenty-one launches.
    EXPECT_EQ(query->challengesLeft, -1);
    ASSERT_TRUE(runUntilRequest(5000));  // the last launch of the day still goes out
    EXPECT_EQ(host.sentCodes().back(), CODE_LAUNCH_BATTLE_EXE);
    receive(CODE_LAUNCH_BATTLE_EXE, envelope(CODE_LAUNCH_BATTLE_EXE, 0));

    // No further query today; the first check after midnight renews the count and asks again.
    ASSERT_TRUE(runUntilRequest(15 * 3600 * 1000));
    EXPECT_EQ(clock.localTime().day, 7);
    EXPECT_EQ(clock.localTime().hour, 0);
    EXPECT_EQ(host.sentCodes().back(), CODE_LAUNCH_BATTLE_REQ);
    EXPECT_EQ(query->challengesLeft, 20);
}

TEST_F(BattleTest, APositiveAnswerWhileALaunchIsStillQueuedUsesNoChallenge) {
    auto* query = enqueue<LaunchBattleReqTask>();
    query->challengesLeft = 7;
    receive(CODE_LAUNCH_BATTLE_REQ, R"({"data":{"canBattle":true}})");
    receive(CODE_LAUNCH_BATTLE_REQ, R"({"data":{"canBattle":true}})");
    // The second answer finds a launch with the same code still queued. As nothing is added,
    // nothing is counted: 7 becomes 6, not 5, and the queue holds the query and one launch.
    EXPECT_EQ(query->challengesLeft, 6);
    EXPECT_EQ(queue().size(), 2u);
}

TEST_F(BattleTest, SuccessfulChallengeDelaysTheNextQueryByTenMinutes) {
    auto* query = enqueue<LaunchBattleReqTask>();
    // Kept from before the reply, so that the check measures the delay itself and not the distance
    // from the clock.
    const std::int32_t before = query->due;
    host.clear();
    // A result of 0 means success; the handler then has to find the queued query task and move its
    // due time.
    receive(CODE_LAUNCH_BATTLE_EXE, envelope(CODE_LAUNCH_BATTLE_EXE, 0));
    EXPECT_EQ(query->due - before, 600000);
    EXPECT_EQ(lines(), (std::vector<std::string>{"log: 单人战斗结束", "debug: 单人战斗结束"}));
}

TEST_F(BattleTest, FailedChallengeChangesNothingAndWritesNothing) {
    auto* query = enqueue<LaunchBattleReqTask>();
    const std::int32_t before = query->due;
    host.clear();
    // With a nonzero result the query keeps its old due time, so the ten-minute pause follows only
    // a successful challenge.
    receive(CODE_LAUNCH_BATTLE_EXE, envelope(CODE_LAUNCH_BATTLE_EXE, 1));
    EXPECT_EQ(query->due, before);
    EXPECT_TRUE(lines().empty());
}

// ---- battlefield hauling

class HaulingCreatedTest : public BattleTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(HaulingCreatedTest, IsDueAtTheNextHaulingWindow) {
    const ClockCase& c = GetParam();
    setTime(c.hour, c.minute, c.second);
    auto* task = enqueue<MiningInFieldTask>();
    EXPECT_EQ(dueIn(*task), c.wait);
}

// Hauling is open in minutes 0 to 20 of an hour, so 13:20 is due at once and 13:21 is not. A start
// after minute 20 sleeps a fixed 57 minutes instead of aiming at the next full hour. Before midday
// the target is 12:59, as in 779 - 615 = 164 minutes from 10:15.
INSTANTIATE_TEST_SUITE_P(Times, HaulingCreatedTest,
                         ::testing::Values(ClockCase{0, 0, 0, 779 * kMin},     // 12:59 today
                                           ClockCase{10, 15, 0, 164 * kMin},   // 12:59 today
                                           ClockCase{13, 5, 0, 0},             // at once
                                           ClockCase{13, 20, 0, 0},            // at once
                                           ClockCase{13, 21, 0, 57 * kMin},    // 14:18
                                           ClockCase{14, 30, 0, 57 * kMin},    // 15:27
                                           ClockCase{23, 30, 0, 810 * kMin}), // 13:00 tomorrow
    CaseNumber());

TEST_F(BattleTest, HaulingCreatedAt1430WaitsForTheFirstRunInMinutesZeroToTwenty) {
    setTime(14, 30, 0);
    enqueue<MiningInFieldTask>();
    // Refused at 15:27, 16:24 and 17:21 (each 57 min + 10 s later); hauls at 18:18.
    ASSERT_TRUE(runUntilRequest(5 * 3600 * 1000));
    // Each refusal falls on the tick one second after the due time and adds 57 min 10 s: 15:27:01,
    // 16:24:12, 17:21:23, then due at 18:18:33 and sent one second later. The minute slips back by
    // three every time, 27, 24, 21, 18, until it lies within 0 to 20.
    EXPECT_EQ(timeOfDay(), "18:18:34");
    EXPECT_EQ(requests(), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4545,\"id\":1}\n"});
    EXPECT_EQ(robot.m_awaitCode, CODE_MINING_IN_FIELD);
}

TEST_F(BattleTest, HaulingTwiceADayThenSleepsUntilMiddayOfTheNextDay) {
    setTime(13, 5, 0);
    enqueue<MiningInFieldTask>();
    std::vector<std::string> sentAt;
    // Thirty hours cover the pause from the second haul to the next midday. The size check comes
    // first, so the loop stops after the third haul without running the clock further.
    while (sentAt.size() < 3 && runUntilRequest(30 * 3600 * 1000)) {
        sentAt.push_back(std::to_string(clock.localTime().day) + " " + timeOfDay());
        // The reply frees the queue; the second haul is then due 30 s after the first and goes out
        // one tick later, at 13:05:32.
        receive(CODE_MINING_IN_FIELD, envelope(CODE_MINING_IN_FIELD, 0));
    }
    // Must stop the test on failure, since the entries are read by index below.
    ASSERT_EQ(sentAt.size(), 3u);
    EXPECT_EQ(sentAt[0], "6 13:05:01");
    EXPECT_EQ(sentAt[1], "6 13:05:32");
    // Midnight renews the count; before 13:00 the task keeps waiting, 10 s at a time from 12:59.
    EXPECT_EQ(sentAt[2].substr(0, 7), "7 13:00");
}

}  // namespace
}  // namespace ZDEng::test
