// Input no well-behaved movie or host sends, found by the fuzz targets (fuzz/): every engine path takes
// it without an exception and goes on working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"
#include "JsonWriter.h"
#include "LinkLoad.h"
#include "task/PacketCodes.h"

namespace {

using namespace ZDEng::test;

// Texts the JSON library refuses by throwing rather than by returning false: nesting deeper than its
// limit (Debian's jsoncpp throws Json::RuntimeError past 1000 levels), also with a CR at the end.
const std::string kDeepArrays(1100, '[');
// Every level is closed, so the text is well-formed and only its depth of 1100 can be refused.
// kDeepArrays, by contrast, never closes its brackets.
std::string deepObjects() {
    std::string text;
    for (int i = 0; i < 1100; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(1100, '}');
    return text;
}
std::vector<std::string> tooDeep() { return {kDeepArrays, deepObjects(), kDeepArrays + "\r", "[" + kDeepArrays + "]\r"}; }

TEST(HostileInputTest, TooDeepBodiesAreNotJson) {
    for (const std::string& body : tooDeep()) {
        auto packet = makePacket(4098, body);
        // Starts as null, so the later check alone would also pass if getJson threw;
        // EXPECT_NO_THROW is what tells the two apart.
        const Json::Value* parsed = nullptr;
        EXPECT_NO_THROW(parsed = packet->getJson());
        EXPECT_EQ(parsed, nullptr);
    }
}

TEST(HostileInputTest, TooDeepTextIsNotJsonForTheSharedParser) {
    for (const std::string& text : tooDeep()) {
        // The result starts as 7 and the flag as true, so the checks prove that a failed parse
        // returns false and also clears the old value.
        Json::Value out(7);
        bool parsed = true;
        EXPECT_NO_THROW(parsed = norr::parseJson(text, out));
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(out.isNull());
    }
}

TEST(HostileInputTest, ACarriageReturnAtTheEndIsWhitespace) {
    // The "\r" is a separate literal because a raw string would keep the backslash and the letter
    // as two characters.
    auto packet = makePacket(4113, R"({"cmd":4113,"result":0})" "\r");
    ASSERT_NE(packet->getJson(), nullptr);
    EXPECT_EQ((*packet->getJson())["cmd"].asInt(), 4113);
}

// Feeds packets straight into a robot made for a made-up socket number. SetUp passes the handshake
// first, because a robot still waiting for it would drop other replies.
class HostileRobotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.setZDEngineListener(&host);
        engine.addRobot(kSock);
        ScopedLock hold(engine.engineLock());
        robot()->handlePacket(makePacket(4097, ZDEngLoad::readyBody(1), kSock).get());
    }
    // Looks the robot up afresh on each call instead of keeping a pointer; callers hold the engine
    // lock.
    ZDEng::TaskRobot* robot() { return dynamic_cast<ZDEng::TaskRobot*>(engine.findRobotBySock(kSock)); }

    static constexpr int kSock = 7;
    RecordingListener host;
    EngineProbe engine;  // not started: no port, no threads
};

TEST_F(HostileRobotTest, TooDeepRepliesOfEveryCodeAreDroppedAndTheRobotGoesOn) {
    ScopedLock hold(engine.engineLock());
    const auto feed = [&](int code, const std::string& body) {
        // Reopens the gate before each packet. If an earlier one left a code awaited, the next
        // would be dropped before its body was looked at, and the sweep would prove nothing.
        robot()->m_awaitCode = 0;
        EXPECT_NO_THROW(robot()->handlePacket(makePacket(code, body, kSock).get())) << code;
    };
    for (int code = ZDEng::CODE_READY; code <= 4577; ++code) feed(code, kDeepArrays);
    for (const std::string& body : tooDeep()) feed(4098, body);
    robot()->m_awaitCode = 0;
    // A valid reply after the sweep must still reach the robot's state: the 42 put into the body
    // comes back as exp.
    robot()->handlePacket(makePacket(4098, ZDEngLoad::playerInfoBody(42), kSock).get());
    EXPECT_EQ(robot()->m_playerInfo.exp, 42);
}

TEST_F(HostileRobotTest, TooDeepHostCommandsAreRefusedAndTheNextOneIsTaken) {
    std::vector<std::string> texts = tooDeep();
    // The command around the deep confs is itself well-formed, so it must be refused as a whole;
    // the null m_confs at the end shows that no part was stored.
    texts.push_back(R"({"cmd":4,"robotId":1,"confs":)" + deepObjects() + "}");
    for (const std::string& text : texts) {
        bool taken = true;
        EXPECT_NO_THROW(taken = ZDEng::ZDEngine::onCommand(text.c_str()));
        EXPECT_FALSE(taken);
    }
    // Doubles as a check that a trailing CR doesn't spoil a good command.
    EXPECT_TRUE(ZDEng::ZDEngine::onCommand((ZDEngLoad::setRunCommand(1, true) + "\r").c_str()));
    ScopedLock hold(engine.engineLock());
    EXPECT_EQ(robot()->m_running, 1);
    EXPECT_TRUE(robot()->m_confs.isNull());
}

}  // namespace
