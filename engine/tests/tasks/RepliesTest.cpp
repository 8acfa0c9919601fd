// The outcome lines of every envelope reply of the battle and dungeon families, in order, for success,
// failure and a malformed body (which only reports the format error).
#include "PlayingRobotFixture.h"

namespace ZDEng::test {
namespace {

// Feeds one reply to a robot and compares the complete list of lines it writes. A row gives the
// code and either a `result`, from which a well-formed envelope is built, or a literal body, in
// which case `result` is not used. No task is queued beforehand, so the handlers have to work from
// the code and body alone. The expected lines are compared in order, so swapping the log and debug
// line of an outcome fails the test.
struct ReplyCase {
    int code;
    const char* body;  // null: a well-formed envelope with `result`
    int result;
    std::vector<std::string> lines;
};

class EnvelopeReplyTest : public PlayingRobotTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(EnvelopeReplyTest, WritesTheOutcomeLinesInOrder) {
    const ReplyCase& c = GetParam();
    receive(c.code, c.body ? c.body : envelope(c.code, c.result));
    EXPECT_EQ(lines(), c.lines);
    // A handler may queue a task, but sending takes a tick, and none happens here.
    EXPECT_TRUE(requests().empty());
}

const std::vector<std::string> kFormatError{"debug: 回复格式错误"};

// A `result` given as text is malformed, just like a missing one. A well-formed 4178 with result 1
// writes nothing, so its empty list is an expectation, not a gap.
INSTANTIATE_TEST_SUITE_P(
    Battles, EnvelopeReplyTest,
    ::testing::Values(ReplyCase{4417, nullptr, 0, {"log: 打世界boss完毕", "debug: 打世界boss完毕"}},
                      ReplyCase{4417, nullptr, 1, {"log: 未进入世界boss", "debug: 打世界boss失败"}},
                      ReplyCase{4417, "{}", 0, kFormatError},
                      ReplyCase{4417, "not json", 0, kFormatError},
                      ReplyCase{4241, nullptr, 0, {"log: 多人战斗完毕", "debug: 多人战斗完毕"}},
                      ReplyCase{4241, nullptr, 3, {"log: 无法进入多人战斗", "debug: 多人战斗失败"}},
                      ReplyCase{4241, R"({"result":0,"cmd":4241,"sceneType":0,"scene":1})", 0, kFormatError},
                      ReplyCase{4178, nullptr, 1, {}},
                      ReplyCase{4178, R"({"result":"0","cmd":4178,"sceneType":0,"scene":""})", 0, kFormatError},
                      ReplyCase{4545, nullptr, 0, {"log: 战场拉矿成功", "debug: 战场拉矿成功"}},
                      ReplyCase{4545, nullptr, -1, {"log: 无法战场拉矿", "debug: 战场拉矿失败"}}),
    CaseNumber());

// 4434 stays silent even for an unreadable body, while 4273 is silent for a good envelope but
// reports a malformed one. A successful 4449 also queues the training's stop task, hence its third
// line. For 4225 and 4226 the debug line is the same for success and failure, so only the log line
// shows a refusal.
INSTANTIATE_TEST_SUITE_P(
    Dungeons, EnvelopeReplyTest,
    ::testing::Values(ReplyCase{4274, nullptr, 0, {"log: 逐层扫荡完毕", "debug: 逐层扫荡完毕"}},
                      ReplyCase{4274, nullptr, 1, {"log: 扫荡失败", "debug: 扫荡失败"}},
                      ReplyCase{4273, nullptr, 0, {}},
                      ReplyCase{4273, R"({"result":0})", 0, kFormatError},
                      ReplyCase{4434, R"({"data":{"isOpen":true}})", 0, {}},
                      ReplyCase{4434, "not json", 0, {}},
                      ReplyCase{4433, nullptr, 1, {"debug: 无法进入公会秘境"}},
                      ReplyCase{4433, "[]", 0, kFormatError},
                      ReplyCase{4449, nullptr, 1, {"log: 无法修行神殿", "debug: 修行神殿失败"}},
                      ReplyCase{4449, nullptr, 0, {"log: 修行神殿开始", "debug: 修行神殿开始", "debug: add task: 终止修行神殿"}},
                      ReplyCase{4450, nullptr, 0, {"log: 退出修行神殿", "debug: 退出修行神殿"}},
                      ReplyCase{4450, nullptr, 1, {"log: 无法退出修行神殿", "debug: 退出修行神殿失败"}},
                      ReplyCase{4225, nullptr, 0, {"log: 单人副本完毕", "debug: 单人副本完毕"}},
                      ReplyCase{4225, nullptr, 1, {"log: 无法进入单人副本", "debug: 单人副本完毕"}},
                      ReplyCase{4226, nullptr, 0, {"log: 单人副本完毕", "debug: 单人副本完毕"}},
                      ReplyCase{4226, nullptr, 2, {"log: 无法进入单人副本", "debug: 单人副本完毕"}},
                      ReplyCase{4226, "{}", 0, kFormatError}),
    CaseNumber());

}  // namespace
}  // namespace ZDEng::test
