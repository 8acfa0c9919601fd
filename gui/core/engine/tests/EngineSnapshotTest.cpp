// The engine's typed snapshot read by the program: the same snapshot as the engine's text of it read by
// parseRobotSnapshot, member by member.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineSnapshot.h"

namespace norr::gui {
namespace {

// Builds one snapshot twice, as values and as text, and expects equal results. The tasks stand in
// due order (-1200, 9000, 2988000) because only the parser sorts; in another order the two would
// differ although every member agreed.
TEST(EngineSnapshotTest, TheValuesReadAsTheirText) {
    ZDEng::RobotSnapshot typed;
    typed.robotId = 2;
    typed.ready = true;
    typed.running = true;
    typed.awaitCode = 4131;
    typed.awaitMs = 12000;
    typed.sinceRequestMs = 12000;
    // Checks that "never" comes through both ways as -1, the parser's own fallback for a missing
    // member.
    typed.sinceReplyMs = -1;
    typed.tasks = {
        {"执行签到任务", 4114, 0, 9.2, true, ZDEng::TaskSnapshot::Done, -1200},
        {"晚\"祈祷\"\\2", 4530, 4530, 4.1, false, ZDEng::TaskSnapshot::Selected, 9000},
        {"内政征收", 4131, 4131, 9.1, false, ZDEng::TaskSnapshot::Waiting, 2988000},
    };
    const std::string text =
        R"({"robotId":2,"ready":true,"running":true,"awaitCode":4131,"awaitMs":12000,)"
        R"("sinceRequestMs":12000,"sinceReplyMs":-1,"tasks":[)"
        R"({"label":"执行签到任务","code":4114,"reply":0,"priority":9.2,"quiet":true,"state":"done","dueInMs":-1200},)"
        R"({"label":"晚\"祈祷\"\\2","code":4530,"reply":4530,"priority":4.1,"quiet":false,"state":"selected","dueInMs":9000},)"
        R"({"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,"state":"waiting","dueInMs":2988000}]})";
    const std::optional<RobotSnapshot> parsed = parseRobotSnapshot(text);
    ASSERT_TRUE(parsed);
    const RobotSnapshot converted = fromEngineSnapshot(typed);
    EXPECT_EQ(converted, *parsed);
    // Stops the test here if the count is wrong, before tasks[1] is read.
    ASSERT_EQ(converted.tasks.size(), 3u);
    // Equality alone would also pass if both ways garbled the label or state alike, so these are
    // checked against fixed values.
    EXPECT_EQ(converted.tasks[1].label, QStringLiteral("晚\"祈祷\"\\2"));
    EXPECT_EQ(converted.tasks[1].state, SnapshotTask::State::Selected);
}

}  // namespace
}  // namespace norr::gui
