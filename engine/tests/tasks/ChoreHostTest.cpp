// A chore needs nothing of the engine but its robot's host: with no engine in the process, its request,
// the lines of its reply and the host commands of a player refresh all reach the RecordingHost the
// robot was made with, whole and in order.
#include <gtest/gtest.h>

#include "ChoreFixture.h"
#include "ZDEngineImpl.h"
#include "tasks/DailyTasks.h"

namespace ZDEng::test {
namespace {

class ChoreHostTest : public ChoreFixture {};

// One event as "kind robotId [type] text" in UTF-8; a record command shows the record's gold.
std::string shown(const Event& e) {
    const std::string id = std::to_string(e.robotId);
    switch (e.kind) {
    case Kind::Debug: return "debug " + id + " " + norr::fromGbk(e.text);
    case Kind::Log: return "log " + id + " " + norr::fromGbk(e.text);
    case Kind::Command: break;
    }
    const std::string type = std::to_string(e.type);
    const bool record = e.type == RobotReady || e.type == PlayerUpdate;
    return "command " + id + " " + type + " " + (record ? "gold " + std::to_string(e.player.gold) : e.text);
}

TEST_F(ChoreHostTest, ALevyAndThePlayerRefreshReachTheRobotsHostWithNoEngine) {
    ASSERT_EQ(ZDEngineImpl::instance(), nullptr);
    enqueue<LevyExeTask>();
    tickAfter();
    receiveEnvelope(4131, 0);
    receive(4098, R"({"result":0,"cmd":4098,"data":{"gold":900},"message":[{"Message":"hi"},{"Channel":1}]})");

    std::vector<std::string> events;
    for (const Event& e : host.events()) events.push_back(shown(e));
    const std::vector<std::string> expected = {
        "debug 3 add task: 内政征收",
        "command 3 3 {\"Value\":\"\",\"cmd\":4131,\"id\":1}\n",
        "debug 3 内政征收",
        "log 3 正在执行: 内政征收",
        "log 3 内政征收完毕",
        "debug 3 内政征收完毕",
        "command 3 5 gold 900",
        "command 3 6 hi",
    };
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace ZDEng::test
