// Strangers that hold the link's places. The server watches at most 99 connections; when one takes the
// last place, the oldest connection without an accepted handshake that has held its place for the
// grace is closed, so a movie always finds a place once the oldest stranger's grace is over, and a
// position's robot is never closed for room.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.h"
#include "net/CActiveBridge.h"

namespace ZDEng::test {
namespace {

const std::string kSecret = "3c9e1a7f5b2d8e4c6a0f9b1d3e5c7a9b2d4f6e8a0c1b3d5f7e9a2c4b6d8f0e1a";
const std::string kRoomLine = "link closed: room for a new connection";
const std::string kBytesLine = "link closed: not a ready handshake";
const std::string kLateLine = "link closed: no accepted handshake within 30 s";
const std::string kUnfinishedLine = "link closed: no whole handshake within 5 s";
constexpr int kPlaces = ZD::Net::CActiveBridge::kMaxWatchedSockets - 1;  // connections, the listener aside
// A ready handshake's header and the start of its body: the rest never comes.
const std::string kPartialFrame = frameBytes(4097, 120, R"({"cmd":4097,"data":{"isRe)");

class LinkRoomFixture : public EngineFixture {
protected:
    void setSecret() {
        const std::string command = R"({"robotId":0,"cmd":7,"linkSecret":)" + jsonText(kSecret) + "}";
        ASSERT_TRUE(ZDEngine::onCommand(command.c_str()));
    }
    int lines(const std::string& text) const {
        return host.count([&](const Event& e) { return e.kind == Kind::Debug && e.text == text; });
    }
    bool waitForLines(const std::string& text, int n) {
        return host.waitForCount([&](const Event& e) { return e.kind == Kind::Debug && e.text == text; }, n);
    }
    int connections() { return ZDEngineImpl::m_pBridge->socketCount() - 1; }
    // A stranger that connects and holds its connection: silent, or (`partial`) after a partial frame.
    // Adds it to `held` once the engine has taken it (its "recv a connection" line); false when the
    // engine did not take it (the caller stops: the next ones could wait in connect for the kernel).
    bool holder(std::vector<std::unique_ptr<LinkClient>>& held, bool partial) {
        const int before = lines("recv a connection");
        auto client = std::make_unique<LinkClient>(port);
        if (!client->connected()) return false;
        if (partial) client->write(kPartialFrame);
        if (!waitForLines("recv a connection", before + 1)) return false;
        held.push_back(std::move(client));
        return true;
    }
    // The movie's handshake on a new connection, `secret` in it unless empty; true when its robot was
    // ready within `limit` of the connect.
    bool movieLinks(std::unique_ptr<LinkClient>& movie, const std::string& secret, std::chrono::milliseconds limit) {
        auto isReady = [](const Event& e) { return e.kind == Kind::Command && e.type == RobotReady && e.robotId == 1; };
        const int before = host.count(isReady);
        movie = std::make_unique<LinkClient>(port);
        const std::string body = readyBody(1, 1, R"({"nickName":"north"})");
        movie->sendFrame(4097, secret.empty() ? body : withLinkSecret(body, jsonText(secret)));
        return movie->connected() && host.waitForCount(isReady, before + 1, limit);
    }
};

using LinkRoomTest = LinkRoomFixture;

// 200 strangers (silent ones, ones that sent a partial frame, ones that sent a packet that is not a
// handshake) on the strict link: the movie links within 2 s, and the connections closed for it and for
// the strangers after it are the oldest.
TEST_F(LinkRoomTest, TwoHundredStrangersLeaveRoomForTheMovie) {
    setSecret();
    primeTimer();
    std::vector<std::unique_ptr<LinkClient>> held;
    int strangers = 0;
    // The first wave of silent strangers takes every place; a stranger that says something else than a
    // handshake is closed at once and holds none.
    while (static_cast<int>(held.size()) < kPlaces) {
        if (held.size() % 10 == 9) {
            LinkClient garbage(port);
            ASSERT_TRUE(garbage.connected());
            deliver(garbage, 4113, R"({"cmd":4113,"result":0,"data":{"hasSigned":0}})");
            EXPECT_TRUE(garbage.seesClose());
            ++strangers;
        }
        ASSERT_TRUE(holder(held, false));
        ++strangers;
    }
    ASSERT_EQ(connections(), kPlaces);
    EXPECT_EQ(lines(kRoomLine), 0) << "no stranger has held its place for the grace yet";

    // Past the grace, a full link closes its oldest stranger; each later stranger (silent, or one that
    // sent a partial frame) takes the place of the next oldest.
    pass(LinkGate::kEvictionGraceMs);
    ASSERT_TRUE(waitForLines(kRoomLine, 1));
    const int firstWave = static_cast<int>(held.size());
    while (strangers < 200) {
        ASSERT_TRUE(holder(held, held.size() % 2 == 1)) << "stranger " << strangers << " was not taken";
        ++strangers;
    }
    const int closedForStrangers = static_cast<int>(held.size()) - firstWave + 1;
    ASSERT_TRUE(waitForLines(kRoomLine, closedForStrangers));

    std::unique_ptr<LinkClient> movie;
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(movieLinks(movie, kSecret, std::chrono::seconds(2)));
    std::printf("the movie linked %lld ms after its connect, beside %d strangers\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - begin)
                                           .count()),
                strangers);
    ASSERT_TRUE(waitForLines(kRoomLine, closedForStrangers + 1));

    const int closed = closedForStrangers + 1;
    for (int i = 0; i < static_cast<int>(held.size()); ++i) {
        if (i < closed) {
            EXPECT_TRUE(held[i]->seesClose()) << "stranger " << i << " is among the oldest";
        } else {
            EXPECT_FALSE(held[i]->seesClose(0)) << "stranger " << i << " is not among the oldest";
        }
    }
    EXPECT_EQ(lines(kBytesLine), 200 - static_cast<int>(held.size()));
    EXPECT_FALSE(movie->seesClose(50));
    EXPECT_EQ(connections(), kPlaces - 1) << "a place stays free for the next one";
}

// With or without a link secret: a full link makes no room before the oldest stranger has held its
// place for the grace, then the newcomer that waited gets the place; the oldest connection, a position's
// robot, is never the one closed however many strangers come.
class LinkRoomModeTest : public LinkRoomFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkRoomModeTest, ARobotIsNeverClosedForRoom) {
    const bool strict = GetParam();
    if (strict) setSecret();
    primeTimer();
    std::unique_ptr<LinkClient> movie;
    ASSERT_TRUE(movieLinks(movie, strict ? kSecret : "", std::chrono::seconds(10)));
    std::vector<std::unique_ptr<LinkClient>> held;
    while (connections() < kPlaces) ASSERT_TRUE(holder(held, false));

    // A newcomer waits in the listen backlog while every stranger is within its grace.
    const int connects = lines("recv a connection");
    LinkClient newcomer(port);
    ASSERT_TRUE(newcomer.connected());
    pass(LinkGate::kEvictionGraceMs - 100);
    EXPECT_EQ(lines("recv a connection"), connects);
    EXPECT_EQ(lines(kRoomLine), 0);

    // The oldest stranger goes for the newcomer, and the next oldest as the newcomer takes the last place.
    pass(100);
    ASSERT_TRUE(waitForLines("recv a connection", connects + 1));
    ASSERT_TRUE(waitForLines(kRoomLine, 2));
    EXPECT_TRUE(held[0]->seesClose());
    EXPECT_TRUE(held[1]->seesClose());
    EXPECT_FALSE(held[2]->seesClose(0));

    // 150 more strangers in three waves, each wave a grace after the one before (with a secret, the
    // partial frames and then the older silent ones meanwhile run out of time): the robot's connection,
    // the oldest, is never closed.
    for (int wave = 0; wave < 3; ++wave) {
        pass(LinkGate::kEvictionGraceMs);
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(holder(held, i % 2 == 1)) << "wave " << wave << " stranger " << i;
    }
    // Every stranger was taken (holder waited for it); as many were closed as the places could not hold.
    const int accepted = static_cast<int>(held.size()) + 1;
    auto settled = [&] {
        return lines(kRoomLine) + lines(kLateLine) + lines(kUnfinishedLine) == accepted - (connections() - 1);
    };
    for (int i = 0; i < 1000 && !settled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(settled());
    EXPECT_EQ(lines(kLateLine) > 0, strict) << "only the strict link closes strangers for their time";
    EXPECT_FALSE(movie->seesClose(50));
    EXPECT_TRUE(engine->withRobot(1, [](TaskRobot* robot) { return robot && robot->isReady(); }));
    EXPECT_LE(connections(), kPlaces);
}

INSTANTIATE_TEST_SUITE_P(Modes, LinkRoomModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "WithLinkSecret" : "WithoutLinkSecret");
                         });

}  // namespace
}  // namespace ZDEng::test
