// The schedule's model on snapshot texts as the engine writes them: no robot, an idle robot, a queue
// held by an awaited reply, an overdue task; the countdown texts and the `schedule N` lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/ScheduleModel.h"

namespace norr::gui {
namespace {

// Labels in the model's order, so one comparison catches a lost, an extra and a misplaced task.
std::vector<std::string> labels(const ScheduleModel& model) {
    std::vector<std::string> out;
    for (const SnapshotTask& task : model.tasks()) out.push_back(task.label.toStdString());
    return out;
}

std::vector<std::string> utf8(const QStringList& lines) {
    std::vector<std::string> out;
    for (const QString& line : lines) out.push_back(line.toStdString());
    return out;
}

// Each case feeds one snapshot text to a new model and checks the readings drawn from it, so that
// the state, the next chore and the command lines are seen to agree on the same tasks.
TEST(ScheduleModelTest, ReadsEachKindOfSnapshot) {
    struct Case {
        const char* name;
        std::string json;
        std::string state;
        std::string await;
        std::vector<std::string> labels;  // in due order
        // The row after sorting by due time, not the place in the JSON: the selected task of the
        // last case is written second but is row 0.
        int selected;
        std::string next;                 // "" when nothing waits
        std::vector<std::string> command;
    };
    // The idle case passes over a quiet task due now for a chore due in 2999.5 s, shown as 2999.
    // The awaiting case has two tasks at -3000 ms, which keep their written order, and the chore
    // that is not quiet is next although it stands second. Its done task stays in the list but is
    // never next. In the last case -200 ms must read -1, not 0.
    const std::vector<Case> cases = {
        {"empty", "", "未连接", "", {}, -1, "", {"schedule 1 end tasks=0 robot=no run=no await=-"}},
        {"not ready", R"({"robotId":1,"ready":false,"running":false,"awaitCode":0,"awaitMs":0,"tasks":[]})",
         "等待登录", "", {}, -1, "", {"schedule 1 end tasks=0 robot=yes run=no await=-"}},
        {"idle",
         R"({"robotId":1,"ready":true,"running":false,"awaitCode":0,"awaitMs":0,"sinceRequestMs":-1,"sinceReplyMs":-1,
             "tasks":[{"label":"签到任务询问","code":4113,"reply":0,"priority":9.2,"quiet":true,"state":"waiting","dueInMs":0},
                      {"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"waiting","dueInMs":2999500}]})",
         "已连接", "", {"签到任务询问", "内政征收"}, -1, "内政征收",
         {"schedule 1 签到任务询问 0 waiting", "schedule 1 内政征收 2999 waiting",
          "schedule 1 end tasks=2 robot=yes run=no await=-"}},
        {"awaiting",
         R"({"robotId":1,"ready":true,"running":true,"awaitCode":4131,"awaitMs":12900,"sinceRequestMs":12900,"sinceReplyMs":400,
             "tasks":[{"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"done","dueInMs":2987000},
                      {"label":"更新玩家信息","code":4098,"reply":0,"priority":1,"quiet":true,"state":"waiting","dueInMs":-3000},
                      {"label":"祈祷","code":4530,"reply":4530,"priority":4.1,"quiet":false,"state":"waiting","dueInMs":-3000}]})",
         "挂机中", "等待回复4131已12秒", {"更新玩家信息", "祈祷", "内政征收"}, -1, "祈祷",
         {"schedule 1 更新玩家信息 -3 waiting", "schedule 1 祈祷 -3 waiting", "schedule 1 内政征收 2987 done",
          "schedule 1 end tasks=3 robot=yes run=yes await=4131/12s"}},
        {"overdue and selected",
         R"({"robotId":1,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,
             "tasks":[{"label":"农场任务：收获农场","code":4262,"reply":4262,"priority":7.2,"quiet":false,"state":"waiting","dueInMs":5000},
                      {"label":"单人副本","code":4225,"reply":4225,"priority":6.2,"quiet":false,"state":"selected","dueInMs":-200}]})",
         "挂机中", "", {"单人副本", "农场任务：收获农场"}, 0, "单人副本",
         {"schedule 1 单人副本 -1 selected", "schedule 1 农场任务：收获农场 5 waiting",
          "schedule 1 end tasks=2 robot=yes run=yes await=-"}},
    };
    for (const Case& c : cases) {
        ScheduleModel model;
        model.update(c.json);
        EXPECT_EQ(model.stateText().toStdString(), c.state) << c.name;
        EXPECT_EQ(model.awaitText().toStdString(), c.await) << c.name;
        EXPECT_EQ(labels(model), c.labels) << c.name;
        EXPECT_EQ(model.selectedRow(), c.selected) << c.name;
        // Null when nothing waits or is selected; the comparison below turns it into the empty
        // text of the case.
        const SnapshotTask* next = model.nextChore();
        EXPECT_EQ(next ? next->label.toStdString() : std::string(), c.next) << c.name;
        EXPECT_EQ(utf8(model.commandLines(1)), c.command) << c.name;
    }
}

// A task without a label or a due time is dropped, as is the bare 7, while a task with both
// survives wrong types in its other members. A, written fourth, moves to the front with its 100
// ms; B and C tie at 500 ms and stay in the order written.
TEST(ScheduleModelTest, ReadsTheTaskMembersStrictlyAndKeepsTiesInQueueOrder) {
    ScheduleModel model;
    model.update(R"({"robotId":2,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,"sinceRequestMs":3400,"sinceReplyMs":1200,
        "tasks":[{"label":"B","code":1,"dueInMs":500},
                 {"code":2,"dueInMs":100},
                 {"label":"no due time","code":3},
                 {"label":"A","code":"4","reply":4131,"priority":"high","quiet":1,"state":"sideways","dueInMs":100},
                 {"label":"C","code":5,"dueInMs":500},
                 7]})");
    // Asserted rather than expected, because the next line takes the first element and needs the
    // list to have one.
    ASSERT_EQ(labels(model), (std::vector<std::string>{"A", "B", "C"}));
    const SnapshotTask& a = model.tasks()[0];
    // The code is a string, the priority a word, quiet a number and the state unknown: each falls
    // back to its default. The reply is a proper number and is kept.
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.reply, 4131);
    EXPECT_EQ(a.priority, 0.0);
    EXPECT_FALSE(a.quiet);
    EXPECT_EQ(a.state, SnapshotTask::State::Waiting);
    // Part seconds are cut off: 3400 ms reads as 3 and 1200 ms as 1.
    EXPECT_EQ(model.activityText().toStdString(), "上次请求 3 秒前 · 上次回复 1 秒前");

    // An object in place of the task list costs only the tasks; the robot still counts, and the
    // absent times read as never.
    model.update(R"({"robotId":2,"ready":true,"running":true,"tasks":{"label":"not a list"}})");
    EXPECT_TRUE(model.hasRobot());
    EXPECT_TRUE(model.tasks().empty());
    EXPECT_EQ(model.activityText().toStdString(), "上次请求 从未 · 上次回复 从未");
    // Valid JSON that is not an object gives no robot, and the snapshot held before must not
    // linger.
    model.update(std::string("[1,2]"));
    EXPECT_FALSE(model.hasRobot());
}

// The pairs sit on the edges of the rounding: 7000 and 6001 share a text, and -999 is still due
// while -1000 is overdue by a second. 693628928 ms rounds up to 693629 s, which is 8 days and 2429
// s, so the hour shows as 0.
TEST(ScheduleModelTest, CountsDownToDueThenUpWhenOverdue) {
    const std::vector<std::pair<int, std::string>> cases = {
        {7000, "0:07"},     {6001, "0:07"},          {1, "0:01"},
        {0, "到期"},        {-999, "到期"},          {-1000, "逾期 0:01"},
        {725000, "12:05"},  {3723000, "1:02:03"},    {-3723999, "逾期 1:02:03"},
        {(3 * 86400 + 4 * 3600 + 5 * 60 + 6) * 1000, "3天 4:05:06"},
        {693628928, "8天 0:40:29"},  // the astrology stop task's due time
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(ScheduleModel::countdownText(ms).toStdString(), text) << ms;
    }
}

// The label holds both characters that need escaping, the percent sign directly before a space, so
// a wrong order of the two replacements would show. It also proves that the escapes survive the
// arguments filled in after the label. The 1500 ms are rounded down to 1.
TEST(ScheduleModelTest, CommandLinesKeepALabelOneWord) {
    ScheduleModel model;
    model.update(R"({"robotId":3,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,
        "tasks":[{"label":"50% off now","code":1,"state":"waiting","dueInMs":1500}]})");
    EXPECT_EQ(utf8(model.commandLines(3)),
              (std::vector<std::string>{"schedule 3 50%25%20off%20now 1 waiting",
                                        "schedule 3 end tasks=1 robot=yes run=yes await=-"}));
}

}  // namespace
}  // namespace norr::gui
