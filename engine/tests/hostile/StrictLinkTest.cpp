// The strict link against what another local program can say on it. Once the host has set a link
// secret, a connection reaches its robot only through a ready handshake that carries the secret; a
// connection whose first frame is anything else is closed at once, one that has sent part of a frame
// and no handshake within 5 s is closed then, and a silent one after 30 s (a movie is silent until its
// game shows its first scene). Without a secret every connection's packets reach its robot, handshake or not.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "LinkLoad.h"
#include "robot/ReadyIds.h"

namespace ZDEng::test {
namespace {

const std::string kSecret = "8f3a0c5e91d24b7a6e0f1c2d3b4a5968778695a4b3c2d1e0f9e8d7c6b5a49382";

std::string secretCommand(const std::string& value) {
    return R"({"robotId":0,"cmd":7,"linkSecret":)" + value + "}";
}

// What one connection does, in order.
struct Step {
    enum What { Hello, Packet, Frame, Bytes, Wait, StillOpen } what;
    std::string secret;  // Hello: the "linkSecret" member's JSON text; empty: no such member
    int readyId = 1;     // Hello
    int code = 0;        // Packet: a player-information body (4098) or a status body; Frame: its code
    std::uint32_t ms = 0;  // Wait: the clock moves on, then one loop pass runs
    std::string bytes;     // Frame: its body; Bytes: written as they are, nothing waited for
};

Step hello(const std::string& secret, int readyId = 1) { return {Step::Hello, secret, readyId, 0, 0, ""}; }
Step packet(int code) { return {Step::Packet, "", 0, code, 0, ""}; }
Step frame(int code, const std::string& body) { return {Step::Frame, "", 0, code, 0, body}; }
Step bytes(const std::string& raw) { return {Step::Bytes, "", 0, 0, 0, raw}; }
Step wait(std::uint32_t ms) { return {Step::Wait, "", 0, 0, ms, ""}; }
const Step kStillOpen{Step::StillOpen, "", 0, 0, 0, ""};
// A ready handshake's header and the start of its body: the rest never comes.
const std::string kPartialFrame = frameBytes(4097, 120, R"({"cmd":4097,"data":{"isRe)");

struct Case {
    const char* name;  // also what gtest prints for the case
    bool secretSet;
    std::vector<Step> steps;
    std::vector<std::string> gateLines;  // the handshake and gate lines, in order
    int readies;                         // RobotReady for position 1
    int playerUpdates;
    bool closed;                         // the engine closed the connection
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kRefusedNone = "ready handshake refused: no link secret";
const std::string kRefusedWrong = "ready handshake refused: wrong link secret";
const std::string kRefusedClaim = "ready handshake refused: readyId 9 is not a position";
const std::string kClosedLate = "link closed: no accepted handshake within 30 s";
const std::string kClosedUnfinished = "link closed: no whole handshake within 5 s";
const std::string kClosedBytes = "link closed: not a ready handshake";
std::string dropped(int code) { return "packet " + std::to_string(code) + " dropped: no accepted handshake"; }
const std::uint32_t kDeadline = LinkGate::kHandshakeDeadlineMs;
const std::uint32_t kUnfinishedDeadline = LinkGate::kUnfinishedFrameDeadlineMs;

const Case kCases[] = {
    {"NoSecretSetTakesAHandshakeWithoutOne", false, {hello(""), packet(4098)}, {}, 1, 1, false},
    {"NoSecretSetTakesAHandshakeWithOne", false, {hello(jsonText("anything")), packet(4098)}, {}, 1, 1, false},
    {"NoSecretSetLeavesASilentConnectionOpen", false, {wait(60000)}, {}, 0, 0, false},
    {"NoSecretSetLetsARefusedClaimReachItsRobot", false, {hello("", 9), packet(4098)}, {kRefusedClaim}, 0, 1, false},
    {"NoSecretSetLeavesPacketsBeforeAHandshakeAndAPartialFrameOpen", false,
     {packet(4113), frame(4097, "not json"), bytes(kPartialFrame), wait(60000)}, {}, 0, 0, false},
    {"MissingSecretIsClosedAtOnce", true, {hello("")}, {kRefusedNone, kClosedBytes}, 0, 0, true},
    {"SecretOneDigitOffIsClosed", true, {hello(jsonText(kSecret.substr(0, 63) + "3"))}, {kRefusedWrong, kClosedBytes},
     0, 0, true},
    {"SecretOneDigitShortIsClosed", true, {hello(jsonText(kSecret.substr(0, 63)))}, {kRefusedWrong, kClosedBytes}, 0,
     0, true},
    {"SecretOneDigitLongIsClosed", true, {hello(jsonText(kSecret + "0"))}, {kRefusedWrong, kClosedBytes}, 0, 0, true},
    {"EmptySecretIsClosed", true, {hello(jsonText(""))}, {kRefusedWrong, kClosedBytes}, 0, 0, true},
    {"SecretAsANumberIsClosed", true, {hello("12")}, {kRefusedNone, kClosedBytes}, 0, 0, true},
    {"SecretsFirstDigitIsClosed", true, {hello(jsonText(kSecret.substr(0, 1)))}, {kRefusedWrong, kClosedBytes}, 0, 0,
     true},
    {"HandshakeThatIsNotJsonIsClosed", true, {frame(4097, "not json")}, {kRefusedNone, kClosedBytes}, 0, 0, true},
    {"RightSecretIsAccepted", true, {hello(jsonText(kSecret)), packet(4098), wait(60000)}, {}, 1, 1, false},
    {"APacketBeforeTheHandshakeIsClosedAtOnce", true, {packet(4098)}, {dropped(4098), kClosedBytes}, 0, 0, true},
    {"ARefusedClaimWithTheSecretIsClosed", true, {hello(jsonText(kSecret), 9)}, {kRefusedClaim, kClosedBytes}, 0, 0,
     true},
    {"AHandshakeNotReadyWithTheSecretIsClosed", true,
     {frame(4097, withLinkSecret(readyBody(0, 1), jsonText(kSecret)))}, {kClosedBytes}, 0, 0, true},
    // A header that is no frame of the link (an HTTP request's first bytes) is the link's own error.
    {"BytesThatAreNoFrameAreClosed", true, {bytes("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")}, {}, 0, 0, true},
    {"SilencePastTheDeadlineIsClosed", true, {wait(kDeadline - 100), kStillOpen, wait(100)}, {kClosedLate}, 0, 0,
     true},
    {"APartialFramePastItsShortDeadlineIsClosed", true,
     {bytes(kPartialFrame), wait(kUnfinishedDeadline - 100), kStillOpen, wait(100)}, {kClosedUnfinished}, 0, 0,
     true},

};

class StrictLinkFixture : public EngineFixture {
protected:
    // The handshake and gate lines so far, in order.
    std::vector<std::string> gateLines() const {
        std::vector<std::string> out;
        for (const std::string& line : host.lines(Kind::Debug)) {
            if (line.rfind("ready handshake", 0) == 0 || line.rfind("packet ", 0) == 0 ||
                line.rfind("link closed", 0) == 0)
                out.push_back(line);
        }
        return out;
    }
    int commands(int type, int robotId) const {
        return host.count([&](const Event& e) { return e.kind == Kind::Command && e.type == type && e.robotId == robotId; });
    }
    void run(LinkClient& client, const Step& step) {
        switch (step.what) {
        case Step::Hello: {
            const std::string body = readyBody(1, step.readyId);
            deliver(client, 4097, step.secret.empty() ? body : withLinkSecret(body, step.secret));
            break;
        }
        case Step::Packet:
            deliver(client, step.code,
                    step.code == 4098 ? ZDEngLoad::playerInfoBody(7)
                                      : R"({"cmd":)" + std::to_string(step.code) + R"(,"result":0})");
            break;
        case Step::Frame: deliver(client, step.code, step.bytes); break;
        case Step::Bytes: client.write(step.bytes); break;
        case Step::Wait: pass(step.ms); break;
        case Step::StillOpen: EXPECT_FALSE(client.seesClose(50)); break;
        }
    }
};

class StrictLinkTest : public StrictLinkFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(StrictLinkTest, HandshakeSequence) {
    const Case& c = GetParam();
    if (c.secretSet) {
        ASSERT_TRUE(ZDEngine::onCommand(secretCommand(jsonText(kSecret)).c_str()));
    }
    primeTimer();
    LinkClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(host.waitForLine(Kind::Debug, "recv a connection"));
    for (const Step& step : c.steps) run(client, step);

    EXPECT_EQ(gateLines(), c.gateLines);
    // The host may write debug lines anywhere: the secret is never among them.
    for (const std::string& line : host.lines(Kind::Debug)) {
        EXPECT_EQ(line.find(kSecret.substr(0, 16)), std::string::npos) << line;
    }
    EXPECT_EQ(commands(RobotReady, 1), c.readies);
    EXPECT_EQ(commands(PlayerUpdate, 0) + commands(PlayerUpdate, 1), c.playerUpdates);
    if (c.closed) {
        EXPECT_TRUE(client.seesClose());
    } else {
        // The deadline's close happens inside the pass the test waited for: nothing is on its way.
        EXPECT_FALSE(client.seesClose(50));
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, StrictLinkTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

using UnfinishedFrameTest = StrictLinkFixture;

// A handshake whose frame arrives in two pieces, the second just within the short deadline, is taken.
TEST_F(UnfinishedFrameTest, AHandshakeFinishedInTimeIsAccepted) {
    ASSERT_TRUE(ZDEngine::onCommand(secretCommand(jsonText(kSecret)).c_str()));
    primeTimer();
    LinkClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(host.waitForLine(Kind::Debug, "recv a connection"));
    const std::string body = withLinkSecret(readyBody(1, 1), jsonText(kSecret));
    const std::string whole = frameBytes(4097, static_cast<std::int32_t>(body.size()), body);
    client.write(whole.substr(0, 30));
    pass(kUnfinishedDeadline - 100);
    client.write(whole.substr(30));
    ASSERT_TRUE(host.waitForReady(1));
    pass(kDeadline);
    EXPECT_EQ(gateLines(), std::vector<std::string>{});
    EXPECT_FALSE(client.seesClose(50));
}

using LinkSecretCommandTest = EngineFixture;

TEST_F(LinkSecretCommandTest, OnlyANonEmptyTextIsTakenAndAnyRobotIdWillDo) {
    for (const std::string& command :
         {secretCommand(jsonText("")), secretCommand("12"), secretCommand("null"), std::string(R"({"cmd":7})")}) {
        EXPECT_FALSE(ZDEngine::onCommand(command.c_str())) << command;
    }
    // Not strict yet: a handshake without a secret is taken.
    auto early = connectReady(2);
    EXPECT_TRUE(ZDEngine::onCommand(R"({"cmd":7,"linkSecret":"s1"})"));
    EXPECT_TRUE(ZDEngine::onCommand(R"({"robotId":3,"cmd":7,"linkSecret":"s2"})"));
    // The last one holds; the robot made ready before stays ready.
    auto late = connectReady(4, "{}", "s2");
    LinkClient stale(port);
    deliver(stale, 4097, withLinkSecret(readyBody(1, 5), jsonText("s1")));
    EXPECT_EQ(host.countLines(Kind::Debug, 0, "ready handshake refused: wrong link secret"), 1);
    EXPECT_TRUE(ZDEngine::onCommand(R"({"robotId":2,"cmd":1,"isRun":true})"));
}

// Other local programs, speaking the movie's handshake for the position a real movie plays, get nothing
// through: no ready, no player figures, no game messages, no log lines, nothing the host would hand to
// the active position; each is closed at its first wrong word, and a silent one at the deadline.
using ForeignProgramTest = StrictLinkFixture;

TEST_F(ForeignProgramTest, BesideTheMovieItChangesNothingTheUserSees) {
    ASSERT_TRUE(ZDEngine::onCommand(secretCommand(jsonText(kSecret)).c_str()));
    primeTimer();
    auto movie = connectReady(1, R"({"nickName":"north","exp":5})", kSecret);
    ASSERT_TRUE(ZDEngine::onCommand(ZDEngLoad::setConfsCommand(1, ZDEngLoad::fullSettingsDocument()).c_str()));
    ASSERT_TRUE(ZDEngine::onCommand(ZDEngLoad::setRunCommand(1, true).c_str()));
    pass(1000);
    const std::string robotBefore = ZDEngine::describeRobot(1);
    const std::vector<Event> before = host.events();

    LinkClient silent(port);
    ASSERT_TRUE(silent.connected());
    const std::vector<std::pair<int, std::string>> attempts = {
        {4097, ZDEngLoad::readyBody(1)},
        {4097, withLinkSecret(ZDEngLoad::readyBody(1), jsonText(std::string(64, '0')))},
        {4097, withLinkSecret(ZDEngLoad::readyBody(2), jsonText(std::string(64, 'f')))},
        {4098, ZDEngLoad::playerInfoBody(900)},
        {4131, R"({"cmd":4131,"result":0,"data":{"gold":1}})"},
    };
    for (const auto& [code, body] : attempts) {
        LinkClient foreign(port);
        ASSERT_TRUE(foreign.connected());
        deliver(foreign, code, body);
        EXPECT_TRUE(foreign.seesClose()) << code << " " << body;
    }

    // Everything the foreign programs caused is a debug line of robot 0 (the sender may still be
    // writing the movie's requests of the pass before); the movie's robot is as it was.
    const std::vector<Event> after = host.events();
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        EXPECT_EQ(after[i].kind, Kind::Debug) << after[i].text;
        if (after[i].robotId != 0) {
            EXPECT_EQ(after[i].text.rfind("send to network : ", 0), 0u) << after[i].text;
        }
    }
    EXPECT_EQ(ZDEngine::describeRobot(1), robotBefore);
    EXPECT_EQ(engine->withRobot(1, [](TaskRobot* robot) { return robot->m_playerInfo.exp; }), 5);
    EXPECT_EQ(host.countLines(Kind::Debug, 0, kClosedBytes), static_cast<int>(attempts.size()));

    // The movie plays on; the silent stranger is closed once its time is up, the movie's link is not.
    pass(LinkGate::kHandshakeDeadlineMs);
    EXPECT_TRUE(silent.seesClose());
    ASSERT_TRUE(host.waitForCount([&](const Event& e) { return e.kind == Kind::Debug && e.text == "disconnect"; },
                                  static_cast<int>(attempts.size()) + 1));
    ScopedLock hold(engine->engineLock());
    EXPECT_EQ(engine->robots().size(), 1u);
    EXPECT_EQ(host.countLines(Kind::Debug, 0, kClosedLate), 1);
    EXPECT_FALSE(movie->seesClose(50));
    EXPECT_EQ(commands(RobotReady, 1), 1);
}

}  // namespace
}  // namespace ZDEng::test
