#include <gtest/gtest.h>

#include "RobotFixture.h"
#include "robot/ReplyHandlers.h"
#include "task/PlayerInfoTask.h"

namespace ZDEng::test {
namespace {

class PlayerInfoTest : public RobotFixture {
protected:
    void reply(const std::string& body) { robot.handlePacket(packet(4098, body).get()); }
};

TEST_F(PlayerInfoTest, TheTaskAsksEveryThirtySecondsWithTheDefaultBody) {
    PlayerInfoTask task(&robot, norr::gbk("更新玩家信息"));
    EXPECT_EQ(task.sendCode, 4098);
    EXPECT_EQ(task.replyCode, 0);
    EXPECT_TRUE(task.quiet);
    EXPECT_DOUBLE_EQ(task.priority, 9.4);
    EXPECT_EQ(task.period, 30000);
    EXPECT_TRUE(task.execute());
    EXPECT_EQ(host.commands(MovieRequest), std::vector<std::string>{"{\"Value\":\"\",\"cmd\":4098,\"id\":1}\n"});
    EXPECT_EQ(task.due, now() + 30000);
    EXPECT_EQ(robot.m_awaitCode, 0);
}

TEST_F(PlayerInfoTest, ASuccessfulReplyRefreshesTheRecordAndReportsIt) {
    robot.m_playerInfo.gold = 7;
    robot.m_playerInfo.weary = 3;
    reply(R"({"result":0,"data":{"nickName":"\u5f20\u4e09","gold":1500,"weary":"x","sysCurtime":"12:00"}})");
    ASSERT_EQ(host.events().size(), 1u);
    const Event update = host.events()[0];
    EXPECT_EQ(update.type, PlayerUpdate);
    EXPECT_EQ(update.robotId, 1);
    EXPECT_EQ(update.player.nickName, "张三");  // the movie's UTF-8, passed on unchanged
    EXPECT_EQ(update.player.gold, 1500);
    EXPECT_EQ(update.player.weary, 3);  // a member of the wrong type leaves the field
    EXPECT_EQ(robot.m_playerInfo.sysCurtime, "12:00");
}

TEST_F(PlayerInfoTest, ReportsOneGameMessagePerMessageThatCarriesText) {
    struct Case {
        const char* body;
        std::vector<std::string> messages;
        bool updated;
    };
    const std::vector<Case> cases = {
        {R"({"result":1,"data":{"gold":5},"message":[{"Message":"a"}]})", {}, false},
        {R"({"result":"0","data":{"gold":5}})", {}, false},
        {R"({"data":{"gold":5}})", {}, false},
        {R"([0])", {}, false},
        {R"({"result":0,"message":[{"Message":"a"},{"Other":"x"},{"Message":"b"}]})", {"a", "b"}, true},
        {R"({"result":0,"message":[{"Message":1},"c",null,{"Message":"\u4f60\u597d"}]})", {"你好"}, true},
        {R"({"result":0,"message":{"Message":"a"}})", {}, true},
        {R"({"result":0})", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        host.clear();
        robot.m_playerInfo.gold = 0;
        reply(c.body);
        EXPECT_EQ(host.commands(GameMessage), c.messages);
        EXPECT_EQ(host.commands(PlayerUpdate).size(), c.updated ? 1u : 0u);
        if (c.updated) {
            EXPECT_EQ(host.events().front().type, PlayerUpdate);
        }
    }
}

TEST_F(PlayerInfoTest, ANonJsonReplyChangesNothing) {
    robot.m_playerInfo.gold = 9;
    reply("not json");
    handlePlayerInfoReply(robot, nullptr);
    EXPECT_TRUE(host.events().empty());
    EXPECT_EQ(robot.m_playerInfo.gold, 9);
}

TEST_F(PlayerInfoTest, AReplyDroppedWhileAnotherCodeIsAwaitedLeavesTheRecord) {
    robot.m_awaitCode = 4131;
    reply(R"({"result":0,"data":{"gold":5}})");
    EXPECT_TRUE(host.events().empty());
    EXPECT_EQ(robot.m_playerInfo.gold, 0);
    EXPECT_EQ(robot.m_awaitCode, 4131);
}

}  // namespace
}  // namespace ZDEng::test
