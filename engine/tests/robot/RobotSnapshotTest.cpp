// The host's snapshot of a robot (ZDEngine::describeRobot and its typed form snapshotRobot) from a robot scripted through its own
// surface (handshake, commands, ticks, replies) under a manual clock: a table of robot states, each
// with the exact text the host reads, and the typed form holding the same figures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EngineHarness.h"
#include "Gbk.h"
#include "JsonWriter.h"
#include "task/PlayerInfoTask.h"
#include "task/WatingTaskQueue.h"
#include "tasks/DailyTasks.h"

namespace ZDEng::test {
namespace {

using ZDEng::TaskRobot;
namespace catalogue = ZDEng::catalogue;

// A prayer whose gate never opens: once chosen it stays selected, 10 s later each time.
class RefusedPrayer : public ZDEng::PeriodicTask {
public:
    // The label is converted to GBK, the form in which tasks carry it; code and priority come from
    // the catalogue entry and show up in the snapshot as 4530 and 4.1.
    RefusedPrayer(TaskRobot* owner, const char* utf8Label)
        : PeriodicTask(owner, norr::gbk(utf8Label), catalogue::PrayExe) {}
    bool canRun() override { return false; }
};

// One engine (not started) with one connection's robot, made at tick 1000.
class Scene {
public:
    // The robot is added while the manual clock stands at 1000, and its wait for the handshake is
    // counted from there: 1500 ms later the snapshot says awaitMs 1500.
    Scene() {
        engine.setZDEngineListener(&host);
        engine.addRobot(kSock);
    }
    // The lambda hands the pointer out of the lookup, and callers use it at once on the test's own
    // thread. It is dereferenced unchecked, which relies on the constructor having added the
    // robot.
    TaskRobot& robot() { return *engine.withRobotBySock(kSock, [](TaskRobot* r) { return r; }); }
    void receive(int code, const std::string& body) { robot().handlePacket(makePacket(code, body, kSock).get()); }
    // isReady is 1 in each handshake, so whether it is accepted depends on the id alone: 2 is a
    // position, 9 lies outside 1 to 5 and is refused.
    void handshake(int readyId) { receive(4097, readyBody(1, readyId)); }
    // Position 2, ready, auto-play on.
    void playing() {
        // The handshake has to come first, because the command below finds its robot by id 2,
        // which the robot has only once the handshake is accepted.
        handshake(2);
        ZDEng::ZDEngine::onCommand(R"({"robotId":2,"cmd":1,"isRun":true})");
    }
    // Playing, and the levy request sent a second after the start (due again in 3000 s).
    void levySent() {
        playing();
        queue<ZDEng::LevyExeTask>(catalogue::LevyExe);
        // Moves the clock to 2000 and ticks once, which sends the request. The ages in the cases
        // that use this count from 2000 for the request and from 1000 for the handshake.
        tickAfter(1000);
    }
    // T must be constructible from a robot and a label. The label is taken from the catalogue
    // entry, so the entry passed has to be the one that belongs to T.
    template <class T>
    void queue(const ZDEng::TaskEntry& entry) {
        robot().m_pTaskQueue->add(std::make_unique<T>(&robot(), ZDEng::taskLabel(entry)));
    }
    void queueTask(std::unique_ptr<ZDEng::BasicTask> task) { robot().m_pTaskQueue->add(std::move(task)); }
    // Lets time pass without a tick: ages and due times in the snapshot move, but no task is
    // chosen or sent.
    void advance(std::uint32_t ms) { clock.advance(ms); }
    void tickAfter(std::uint32_t ms) {
        clock.advance(ms);
        robot().tick();
    }

    static constexpr int kSock = 7;
    // The order of these members matters. The clock is in force before the engine is built and
    // outlives it, since members are destroyed in reverse; the listener likewise outlives the
    // engine that was given its address.
    norr::ManualClock clock{1000};
    norr::ScopedClock useClock{clock};
    RecordingListener host;
    EngineProbe engine;
};

// The typed snapshot holds what the text says, member by member, tasks in the same order.
void expectSameAsText(const ZDEng::RobotSnapshot& typed, const std::string& text, const char* name) {
    Json::Value json;
    // A failed assertion leaves only this helper, not the test, so the remaining cases still run.
    ASSERT_TRUE(norr::parseJson(text, json)) << name;
    EXPECT_EQ(typed.robotId, json["robotId"].asInt()) << name;
    EXPECT_EQ(typed.ready, json["ready"].asBool()) << name;
    EXPECT_EQ(typed.running, json["running"].asBool()) << name;
    EXPECT_EQ(typed.awaitCode, json["awaitCode"].asInt()) << name;
    EXPECT_EQ(typed.awaitMs, json["awaitMs"].asInt()) << name;
    EXPECT_EQ(typed.sinceRequestMs, json["sinceRequestMs"].asInt()) << name;
    EXPECT_EQ(typed.sinceReplyMs, json["sinceReplyMs"].asInt()) << name;
    const Json::Value& tasks = json["tasks"];
    // Stops here when the counts differ, because the loop indexes the typed list by the length of
    // the parsed one.
    ASSERT_EQ(typed.tasks.size(), tasks.size()) << name;
    // Indexed by the numeric value of the task's state, so the order of the words must follow the
    // enum; a new state needs its word here.
    const char* const states[] = {"waiting", "selected", "done"};
    for (Json::ArrayIndex i = 0; i < tasks.size(); ++i) {
        const ZDEng::TaskSnapshot& task = typed.tasks[i];
        // The tasks carry GBK labels, while the parsed text is UTF-8, so the typed form has to
        // hold the converted label as well.
        EXPECT_EQ(task.label, tasks[i]["label"].asString()) << name;
        EXPECT_EQ(task.code, tasks[i]["code"].asInt()) << name;
        EXPECT_EQ(task.reply, tasks[i]["reply"].asInt()) << name;
        EXPECT_EQ(task.priority, tasks[i]["priority"].asDouble()) << name;
        EXPECT_EQ(task.quiet, tasks[i]["quiet"].asBool()) << name;
        EXPECT_EQ(states[task.state], tasks[i]["state"].asString()) << name;
        EXPECT_EQ(task.dueInMs, tasks[i]["dueInMs"].asInt()) << name;
    }
}

// One scripted robot state. The script runs on a fresh Scene, and an empty expected text means
// that no robot has the requested id.
struct Case {
    const char* name;
    std::function<void(Scene&)> script;
    int robotId;           // the id the host asks for
    std::string expected;  // the snapshot, exactly
};

TEST(RobotSnapshotTest, TheRobotAsTheHostSeesIt) {
    const Case cases[] = {
        {"no robot with that id", [](Scene& s) { s.handshake(2); }, 3, ""},
        {"unready: awaiting the handshake since the connection came",
         [](Scene& s) { s.advance(1500); }, 0,
         R"({"robotId":0,"ready":false,"running":false,"awaitCode":4097,"awaitMs":1500,)"
         R"("sinceRequestMs":-1,"sinceReplyMs":-1,"tasks":[]})"},
        {"refused handshake: unready, the frame opened the gate",
         [](Scene& s) {
             // The id 9 is refused and the robot keeps id 0, yet the frame still clears the
             // awaited code and counts as a reply, now 300 ms old.
             s.handshake(9);
             s.advance(300);
         },
         0,
         R"({"robotId":0,"ready":false,"running":false,"awaitCode":0,"awaitMs":0,)"
         R"("sinceRequestMs":-1,"sinceReplyMs":300,"tasks":[]})"},
        {"refused handshake: the id it claimed finds nothing", [](Scene& s) { s.handshake(9); }, 9, ""},
        {"ready and idle",
         [](Scene& s) {
             // The handshake counts as a reply but not as a request, so sinceRequestMs stays at
             // -1, the value for "none yet".
             s.handshake(2);
             s.advance(400);
         },
         2,
         R"({"robotId":2,"ready":true,"running":false,"awaitCode":0,"awaitMs":0,)"
         R"("sinceRequestMs":-1,"sinceReplyMs":400,"tasks":[]})"},
        {"awaiting the levy reply",
         [](Scene& s) {
             // The clock ends at 14000: the request of 2000 is 12000 ms old and the handshake of
             // 1000 is 13000 ms old. The levy is due at 2000 + 3000000, which leaves 2988000.
             s.levySent();
             s.advance(12000);
         },
         2,
         R"({"robotId":2,"ready":true,"running":true,"awaitCode":4131,"awaitMs":12000,)"
         R"("sinceRequestMs":12000,"sinceReplyMs":13000,"tasks":[)"
         R"({"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"waiting","dueInMs":2988000}]})"},
        {"the reply came: nothing awaited, the request's age stays",
         [](Scene& s) {
             // The request went out at 2000 and the reply comes at 7000, read at 7200: 5200 ms
             // since the request, 200 since the reply. The reply does not move the due time, so
             // 3002000 - 7200 leaves 2994800.
             s.levySent();
             s.advance(5000);
             s.receive(4131, R"({"result":1,"cmd":4131,"sceneType":0,"scene":""})");
             s.advance(200);
         },
         2,
         R"({"robotId":2,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,)"
         R"("sinceRequestMs":5200,"sinceReplyMs":200,"tasks":[)"
         R"({"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"waiting","dueInMs":2994800}]})"},
        {"overdue tasks in queue order, the one sent done",
         [](Scene& s) {
             // All three are due since 1000 and read at 2200, hence -1200 each; with equal due
             // times they stay in the order queued. One tick sends one task, and as its reply code
             // is 0 nothing is awaited afterwards.
             s.playing();
             s.queue<ZDEng::PlayerInfoTask>(catalogue::PlayerInfo);
             s.queue<ZDEng::SigninExeTask>(catalogue::SigninExe);
             s.queue<ZDEng::TakeAwardExeTask>(catalogue::TakeAwardExe);
             s.tickAfter(1000);  // the reward (9.5) goes first; the others wait, due since the start
             s.advance(200);
         },
         2,
         R"({"robotId":2,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,)"
         R"("sinceRequestMs":200,"sinceReplyMs":1200,"tasks":[)"
         R"({"label":"更新玩家信息","code":4098,"reply":0,"priority":9.4,"quiet":true,"state":"waiting","dueInMs":-1200},)"
         R"({"label":"执行签到任务","code":4114,"reply":0,"priority":9.2,"quiet":true,"state":"waiting","dueInMs":-1200},)"
         R"({"label":"执行奖励领取","code":4130,"reply":0,"priority":9.5,"quiet":true,"state":"done","dueInMs":-1200}]})"},
        {"by due time, not by queue order",
         [](Scene& s) {
             s.playing();
             s.queue<ZDEng::PlayerInfoTask>(catalogue::PlayerInfo);
             s.queue<ZDEng::SigninExeTask>(catalogue::SigninExe);
             // At 2000 player information (9.4) wins over the sign-in (9.2) and is next due at
             // 32000. The sign-in, still due since 1000, therefore moves in front of it although
             // it was queued second.
             s.tickAfter(1000);  // player information sent, next in 30 s; the sign-in still overdue
         },
         2,
         R"({"robotId":2,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,)"
         R"("sinceRequestMs":0,"sinceReplyMs":1000,"tasks":[)"
         R"({"label":"执行签到任务","code":4114,"reply":0,"priority":9.2,"quiet":true,"state":"waiting","dueInMs":-1000},)"
         R"({"label":"更新玩家信息","code":4098,"reply":0,"priority":9.4,"quiet":true,"state":"waiting","dueInMs":30000}]})"},
        {"a task chosen but held by its gate stays selected; its label is escaped",
         [](Scene& s) {
             s.playing();
             // The label holds double quotes and a backslash, which must reach the host escaped
             // for the text to parse.
             s.queueTask(std::make_unique<RefusedPrayer>(&s.robot(), "晚\"祈祷\"\\2"));
             // The tick at 2000 chooses the task, but its gate keeps it from being sent, so there
             // is still no request. The 10 s are added to its old due time, 1000, and not to the
             // current time: 11000 - 2000 gives 9000.
             s.tickAfter(1000);
         },
         2,
         R"({"robotId":2,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,)"
         R"("sinceRequestMs":-1,"sinceReplyMs":1000,"tasks":[)"
         R"({"label":"晚\"祈祷\"\\2","code":4530,"reply":4530,"priority":4.1,"quiet":false,"state":"selected","dueInMs":9000}]})"},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine, gone at the end of the round. The static calls below take
        // no engine, so one left over from another case could answer for it.
        Scene scene;
        c.script(scene);
        EXPECT_EQ(ZDEng::ZDEngine::describeRobot(c.robotId), c.expected) << c.name;
        // The typed form of the same robot, written over a snapshot of another so every member counts.
        ZDEng::RobotSnapshot typed;
        typed.robotId = -5;
        typed.awaitCode = -5;
        // Four stale tasks are more than any case expects, so entries that were appended to or
        // left behind would break the size check.
        typed.tasks.resize(4, ZDEng::TaskSnapshot{"stale", -1, -1, -1, true, ZDEng::TaskSnapshot::Done, -1});
        const ZDEng::RobotSnapshot before = typed;
        const bool found = ZDEng::ZDEngine::snapshotRobot(c.robotId, typed);
        // Both forms must agree on whether the robot exists: the typed one returns false exactly
        // where the text is empty.
        EXPECT_EQ(found, !c.expected.empty()) << c.name;
        if (found) {
            expectSameAsText(typed, c.expected, c.name);
        } else {
            // When nothing is found the caller's snapshot must stay as it was, stale id and four
            // tasks included.
            EXPECT_EQ(typed.robotId, before.robotId) << c.name;
            EXPECT_EQ(typed.tasks.size(), before.tasks.size()) << c.name;
        }
    }
}

// Without an engine both calls still answer, with an empty text and with false. This needs every
// earlier Scene to be destroyed by now, which holds because each is local to its round.
TEST(RobotSnapshotTest, NoEngineNoSnapshot) {
    EXPECT_EQ(ZDEng::ZDEngine::describeRobot(1), "");
    ZDEng::RobotSnapshot typed;
    EXPECT_FALSE(ZDEng::ZDEngine::snapshotRobot(1, typed));
}

}  // namespace
}  // namespace ZDEng::test
