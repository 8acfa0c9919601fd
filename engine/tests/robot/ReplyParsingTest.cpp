// The pieces every reply handler relies on: which handlers a code reaches, the envelope check and the
// PlayerInfo fill rule.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "Gbk.h"
#include "RecordingHost.h"
#include "net/ZDPacket.h"
#include "robot/PlayerInfoFill.h"
#include "robot/ReplyEnvelope.h"
#include "robot/ReplyRoutes.h"
#include "robot/TaskRobot.h"

namespace ZDEng::test {
namespace {

using namespace ZDEng;

// The handler lists are compared whole, so their order counts too: 4562 must reach the
// package-setting handler before the player-information one.
TEST(ReplyRoutesTest, CodesReachTheirHandlers) {
    struct Case {
        int code;
        std::vector<ReplyHandler> handlers;
    };
    // An empty list means that the code has no handler, which holds for 0 and -1 as well as for
    // codes lying between handled ones, such as 4264.
    const Case cases[] = {
        {4097, {handleReadyReply}},
        {4098, {handlePlayerInfoReply}},
        {4113, {handleSigninReqReply}},
        {4114, {}},
        {4131, {handleLevyExeReply}},
        {4225, {handleSingleBattleReply}},
        {4226, {handleSingleBattleReply}},
        {4257, {handleFarmReply}},
        {4262, {handleFarmReply}},
        {4263, {handleFarmReply}},
        {4264, {}},
        {4273, {handleMazeNoticeReply}},
        {4434, {handleGuildPlaceStateReply}},
        {4435, {}},
        {4562, {handleClearPackageSettingExeReply, handlePlayerInfoReply}},
        {4577, {}},
        {4099, {}},
        {0, {}},
        {-1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(replyHandlersFor(c.code), c.handlers) << c.code;
}

// Gives the robot id 5, so that a debug event can be traced to the robot passed to parseReply.
class ParseReplyTest : public ::testing::Test {
protected:
    ParseReplyTest() { robot.m_robotId = 5; }

    // The packet's code is fixed at 4113 whatever the body says. The packet is gone when this
    // returns, and the tests read the envelope after that.
    bool parse(const std::string& body, ReplyEnvelope& out) {
        ZD::Net::ZDPacketImpl packet;
        packet.setCode(4113);
        packet.setBody(body.data(), static_cast<int>(body.size()));
        return parseReply(&packet, out, robot);
    }

    // Declared before the robot, which is constructed with a reference to it.
    RecordingHost host;
    TaskRobot robot{8, host};
};

// The four values are read from the top level of the body, and a good envelope reports nothing to
// the host.
TEST_F(ParseReplyTest, ReadsTheFourMembers) {
    ReplyEnvelope out;
    ASSERT_TRUE(parse(R"({"result":2,"cmd":4113,"sceneType":3,"scene":"city","data":{}})", out));
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.cmd, 4113);
    EXPECT_EQ(out.sceneType, 3);
    EXPECT_EQ(out.scene, "city");
    EXPECT_TRUE(host.events().empty());
}

TEST_F(ParseReplyTest, RejectsMissingOrMistypedMembers) {
    // The first eight rows take the members in pairs, one row leaving the member out and one
    // giving it a wrong type: a text, a fraction, a null, a number. The last three are an array, a
    // bare null and text that is not JSON.
    const char* bodies[] = {
        R"({"cmd":4113,"sceneType":3,"scene":"city"})",
        R"({"result":"0","cmd":4113,"sceneType":3,"scene":"city"})",
        R"({"result":0,"sceneType":3,"scene":"city"})",
        R"({"result":0,"cmd":4113.5,"sceneType":3,"scene":"city"})",
        R"({"result":0,"cmd":4113,"scene":"city"})",
        R"({"result":0,"cmd":4113,"sceneType":null,"scene":"city"})",
        R"({"result":0,"cmd":4113,"sceneType":3})",
        R"({"result":0,"cmd":4113,"sceneType":3,"scene":7})",
        R"([0,4113,3,"city"])",
        "null",
        "not json",
    };
    for (const char* body : bodies) {
        host.clear();
        ReplyEnvelope out;
        // A marker no body contains. Even the row whose only fault is its last member, a numeric
        // scene, must leave 42 here, so result may not be written before the whole envelope has
        // passed.
        out.result = 42;
        EXPECT_FALSE(parse(body, out)) << body;
        EXPECT_EQ(out.result, 42) << body;
        const auto events = host.events();
        ASSERT_EQ(events.size(), 1u) << body;
        EXPECT_EQ(events[0].kind, Kind::Debug);
        EXPECT_EQ(events[0].robotId, 5);
        // The host gets the line in GBK, so the literal is converted before the comparison.
        EXPECT_EQ(events[0].text, norr::gbk("回复格式错误"));
    }
    // A null packet is refused as well and is not dereferenced.
    ReplyEnvelope out;
    EXPECT_FALSE(parseReply(nullptr, out, robot));
}

// The numbers run from 1 to 12 in the order of the array below, so two members swapped in the fill
// would show up as a wrong value.
TEST(PlayerInfoFillTest, FillsEveryMemberFromData) {
    PlayerInfo info;
    fillPlayerInfo(info, json(R"({"data":{"nickName":"Ann","weary":1,"point":2,"strategy":3,"grades":4,
        "exp":5,"maxExp":6,"hp":7,"maxHP":8,"gold":9,"poputlation":10,"waterCrystal":11,"userId":12,
        "sysCurtime":"2024-05-06 10:00:00"}})"));
    EXPECT_EQ(info.nickName, "Ann");
    const int fields[] = {info.weary, info.point, info.strategy, info.grades, info.exp, info.maxExp,
                          info.hp, info.maxHP, info.gold, info.poputlation, info.waterCrystal, info.userId};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(fields[i], i + 1);
    EXPECT_EQ(info.sysCurtime, "2024-05-06 10:00:00");
    // The two reserved members have no counterpart in the document and keep their defaults.
    EXPECT_EQ(info.reserved, 0);
    EXPECT_EQ(info.reservedText, "");
}

TEST(PlayerInfoFillTest, KeepsFieldsThatAreAbsentOrMistyped) {
    struct Case {
        const char* value;
        int gold;
        std::string nickName;
    };
    // The gold and name columns give the record after the fill. A text "250" or the fraction 2.5
    // leaves gold at 100, while the integer 250 replaces it; a "data" that is not an object, or a
    // root that is not one, changes nothing.
    const Case cases[] = {
        {R"({"data":{"weary":3}})", 100, "Ann"},
        {R"({"data":{"gold":"250","nickName":7}})", 100, "Ann"},
        {R"({"data":{"gold":2.5,"nickName":null}})", 100, "Ann"},
        {R"({"data":{"gold":250,"nickName":"Bo"}})", 250, "Bo"},
        {R"({"data":null})", 100, "Ann"},
        {R"({"data":[1,2]})", 100, "Ann"},
        {R"({"gold":250})", 100, "Ann"},  // the reply rule reads only "data"
        {R"([{"data":{"gold":250}}])", 100, "Ann"},
        {R"(12)", 100, "Ann"},
    };
    for (const Case& c : cases) {
        PlayerInfo info;
        // Starting values other than the defaults tell a field that was kept from one that was
        // reset.
        info.gold = 100;
        info.nickName = "Ann";
        fillPlayerInfo(info, json(c.value));
        EXPECT_EQ(info.gold, c.gold) << c.value;
        EXPECT_EQ(info.nickName, c.nickName) << c.value;
    }
}

}  // namespace
}  // namespace ZDEng::test
