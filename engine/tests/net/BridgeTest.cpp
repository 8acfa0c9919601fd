// The bridge driven over loopback TCP by real peers. Each bridge listens on a port of its own (port 0),
// so these tests run in parallel with anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/CActiveBridge.h"
#include "net/Frame.h"
#include "net/SocketPoller.h"

namespace ZD::Net {
namespace {

using test::Event;
using test::header;
using test::RecordingListener;
using test::TestPeer;

constexpr int kSentinel = 9999;

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { startBridge(std::make_unique<CActiveBridge>()); }
    void TearDown() override { bridge->stop(); }

    void startBridge(std::unique_ptr<CActiveBridge> b) {
        bridge = std::move(b);
        bridge->m_host = "127.0.0.1";
        bridge->m_port = 0;
        bridge->m_pListener = &listener;
        ASSERT_EQ(bridge->start(), 0);
        port = bridge->boundPort();
        ASSERT_GT(port, 0);
    }

    // Connects a peer and waits until the bridge has announced it; returns the bridge's socket for it.
    int connectPeer(std::unique_ptr<TestPeer>& peer) {
        const int before = connects();
        peer = std::make_unique<TestPeer>(port);
        EXPECT_TRUE(peer->connected());
        return listener.waitForNth(Event::Connect, before + 1);
    }
    int connects() { return listener.count(Event::Connect); }
    // The frames received on `sock` before the sentinel frame, once the sentinel has arrived.
    std::vector<std::pair<int, std::string>> framesBeforeSentinel(TestPeer& peer, int sock) {
        peer.writeFrame(kSentinel, "end");
        EXPECT_TRUE(listener.waitForRecv(sock, kSentinel));
        std::vector<std::pair<int, std::string>> frames;
        for (const Event& e : listener.received(sock)) {
            if (e.code == kSentinel) break;
            frames.emplace_back(e.code, e.body);
        }
        return frames;
    }

    RecordingListener listener;
    std::unique_ptr<CActiveBridge> bridge;
    int port = 0;
};

struct WireCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int, std::string>> frames;
};

class BridgeWireTest : public BridgeTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(BridgeWireTest, DeliversWholeFramesInOrderAndKeepsTheConnection) {
    std::unique_ptr<TestPeer> peer;
    const int sock = connectPeer(peer);
    ASSERT_GE(sock, 0);
    peer->write(GetParam().bytes);
    EXPECT_EQ(framesBeforeSentinel(*peer, sock), GetParam().frames);
    EXPECT_EQ(listener.count(Event::Disconnect, sock), 0);
}

std::vector<std::pair<int, std::string>> manyFrames(int n) {
    std::vector<std::pair<int, std::string>> frames;
    for (int i = 1; i <= n; ++i) frames.emplace_back(i, "{\"n\":" + std::to_string(i) + "}");
    return frames;
}

std::string wire(const std::vector<std::pair<int, std::string>>& frames) {
    std::string bytes;
    for (const auto& [code, body] : frames) bytes += encodeFrame(code, body);
    return bytes;
}

const std::string kLargest(kMaxFrameBody, 'L');

INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeWireTest,
    ::testing::Values(
        WireCase{"largestBody", encodeFrame(4113, kLargest), {{4113, kLargest}}},
        WireCase{"lengthZeroThenFrame", header(4098, 0) + encodeFrame(4098, "{}"), {{4098, "{}"}}},
        WireCase{"twoFramesInOneSegment", encodeFrame(1, "a") + encodeFrame(2, "b"), {{1, "a"}, {2, "b"}}},
        WireCase{"zeroByteInBody", encodeFrame(5, std::string("{\0}", 3)), {{5, std::string("{\0}", 3)}}},
        WireCase{"negativeCodeYieldsNothing", encodeFrame(-4, "x") + encodeFrame(6, "y"), {{6, "y"}}},
        // More frames than the receive signal counts: every wake drains the whole queue.
        WireCase{"burstBeyondTheSignalMaximum", wire(manyFrames(300)), manyFrames(300)}),
    [](const ::testing::TestParamInfo<WireCase>& param) { return std::string(param.param.name); });

TEST_F(BridgeTest, OversizeLengthDropsOnlyThatConnection) {
    test::TraceRecorder traces;
    ZDEng::ScopedTraceSink scoped(traces);
    std::unique_ptr<TestPeer> bad, good;
    const int badSock = connectPeer(bad);
    const int goodSock = connectPeer(good);
    bad->write(header(4113, kMaxFrameBody + 1) + std::string(16, 'x'));
    EXPECT_TRUE(bad->seesClose());
    EXPECT_EQ(listener.waitForNth(Event::Disconnect, 1), badSock);
    EXPECT_EQ(traces.count("Invalid length\r\n"), 1);
    EXPECT_TRUE(framesBeforeSentinel(*good, goodSock).empty());
    EXPECT_TRUE(listener.received(badSock).empty());
    EXPECT_EQ(listener.count(Event::Disconnect, goodSock), 0);
}

TEST_F(BridgeTest, StalledHalfFrameDoesNotHoldUpOtherConnections) {
    std::unique_ptr<TestPeer> slow, quick;
    const int slowSock = connectPeer(slow);
    const int quickSock = connectPeer(quick);
    const std::string frame = encodeFrame(4113, "{\"data\":{\"hasSigned\":1}}");
    slow->write(frame.substr(0, 13));
    EXPECT_TRUE(framesBeforeSentinel(*quick, quickSock).empty());
    slow->write(frame.substr(13));
    const std::vector<std::pair<int, std::string>> expected{{4113, "{\"data\":{\"hasSigned\":1}}"}};
    EXPECT_EQ(framesBeforeSentinel(*slow, slowSock), expected);
}

TEST_F(BridgeTest, PeerThatConnectsAndLeavesIsReportedOnce) {
    test::TraceRecorder traces;
    ZDEng::ScopedTraceSink scoped(traces);
    std::unique_ptr<TestPeer> peer, later;
    const int sock = connectPeer(peer);
    peer->close();
    EXPECT_EQ(listener.waitForNth(Event::Disconnect, 1), sock);
    // A later connection's round trip proves the network thread went on past the close.
    const int laterSock = connectPeer(later);
    framesBeforeSentinel(*later, laterSock);
    const std::vector<Event> events = listener.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Event::Connect);
    EXPECT_EQ(events[1].kind, Event::Disconnect);
    EXPECT_EQ(listener.count(Event::Disconnect), 1);
    EXPECT_EQ(traces.count("delSelectSocket \r\n"), 1);
    EXPECT_EQ(bridge->socketCount(), 2);
}

TEST_F(BridgeTest, DataAndCloseTogetherGiveOneDisconnectEach) {
    constexpr int kPeers = 10;
    for (int i = 0; i < kPeers; ++i) {
        TestPeer peer(port);
        peer.write(encodeFrame(4113, "{}") + header(1, 20));  // a whole frame, half of another, then the close
    }
    ASSERT_TRUE(listener.waitForCount(Event::Disconnect, kPeers));
    std::unique_ptr<TestPeer> later;
    const int laterSock = connectPeer(later);
    framesBeforeSentinel(*later, laterSock);
    // Descriptor numbers may be reused, so pair events up in order: each connect is followed by exactly
    // one disconnect of that socket before it connects again.
    std::vector<int> open;
    int disconnects = 0;
    for (const Event& e : listener.events()) {
        if (e.kind == Event::Connect) {
            EXPECT_EQ(std::count(open.begin(), open.end(), e.sock), 0);
            open.push_back(e.sock);
        } else if (e.kind == Event::Disconnect) {
            ++disconnects;
            auto it = std::find(open.begin(), open.end(), e.sock);
            ASSERT_NE(it, open.end()) << "disconnect without a connection";
            open.erase(it);
        }
    }
    EXPECT_EQ(disconnects, kPeers);
    EXPECT_EQ(open, std::vector<int>{laterSock});
}

TEST_F(BridgeTest, StartOnATakenPortFails) {
    CActiveBridge second;
    second.m_host = "127.0.0.1";
    second.m_port = port;
    EXPECT_EQ(second.start(), -3);
    EXPECT_EQ(second.socketCount(), 0);
    EXPECT_EQ(second.boundPort(), 0);
}

TEST_F(BridgeTest, SenderWritesTheFrameAndReportsIt) {
    std::unique_ptr<TestPeer> peer;
    const int sock = connectPeer(peer);
    const std::string body(20, 'j');
    bridge->send(sock, 4098, body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(peer->read(28), std::string("\x00\x00\x10\x02\x00\x00\x00\x14", 8) + body);
    EXPECT_TRUE(listener.waitUntil([&](const std::vector<Event>& events) {
        return std::any_of(events.begin(), events.end(), [&](const Event& e) {
            return e.kind == Event::Send && e.sock == sock && e.code == 4098 && e.body == body;
        });
    }));
}

TEST_F(BridgeTest, SendIgnoresEmptyBodies) {
    std::unique_ptr<TestPeer> peer;
    const int sock = connectPeer(peer);
    bridge->send(sock, 1, nullptr, 5);
    bridge->send(sock, 2, "x", 0);
    bridge->send(sock, 3, "abc", 3);
    EXPECT_EQ(peer->read(11), encodeFrame(3, "abc"));
}

TEST_F(BridgeTest, ClosingFromAnotherThreadForgetsTheConnectionAtOnce) {
    // closeSocket, and delSelectSocket called away from the network thread, as the engine does.
    const std::vector<void (CActiveBridge::*)(int)> closers{&CActiveBridge::closeSocket, &CActiveBridge::delSelectSocket};
    for (auto close : closers) {
        std::unique_ptr<TestPeer> peer;
        const int sock = connectPeer(peer);
        const int disconnects = listener.count(Event::Disconnect, sock);
        const int allDisconnects = listener.count(Event::Disconnect);
        ASSERT_EQ(bridge->socketCount(), 2);
        (bridge.get()->*close)(sock);
        EXPECT_EQ(bridge->socketCount(), 1);
        EXPECT_TRUE(peer->seesClose());
        EXPECT_TRUE(listener.waitForCount(Event::Disconnect, disconnects + 1, sock));
        bridge->closeSocket(sock);  // already gone: nothing more
        std::unique_ptr<TestPeer> later;
        const int laterSock = connectPeer(later);
        framesBeforeSentinel(*later, laterSock);
        EXPECT_EQ(listener.count(Event::Disconnect, sock), disconnects + 1);
        later->close();
        ASSERT_TRUE(listener.waitForCount(Event::Disconnect, allDisconnects + 2));
    }
}

TEST_F(BridgeTest, PeerThatDoesNotReadHoldsUpNeitherClosingNorStop) {
    std::unique_ptr<TestPeer> deaf, other;
    const int deafSock = connectPeer(deaf);
    const int otherSock = connectPeer(other);
    const std::string body(kMaxFrameBody, 'w');
    for (int i = 0; i < 1000; ++i) bridge->send(deafSock, 4113, body.data(), static_cast<int>(body.size()));
    bridge->closeSocket(otherSock);
    EXPECT_EQ(listener.waitForNth(Event::Disconnect, 1), otherSock);
    bridge->stop();  // returns although the deaf peer's frames can never all be written
    EXPECT_EQ(listener.count(Event::Disconnect, deafSock), 0);
}

// Closes the connection of the first packet with code 13 from inside onRecv (dispatch thread).
class ClosingListener : public RecordingListener {
public:
    void onRecv(int sock, ZDPacket* packet) override {
        RecordingListener::onRecv(sock, packet);
        if (packet->getCode() == 13) bridge->closeSocket(sock);
    }
    CActiveBridge* bridge = nullptr;
};

TEST(BridgeCloseTest, NoPacketOfAClosedConnectionReachesTheListener) {
    ClosingListener listener;
    CActiveBridge bridge;
    listener.bridge = &bridge;
    bridge.m_host = "127.0.0.1";
    bridge.m_port = 0;
    bridge.m_pListener = &listener;
    ASSERT_EQ(bridge.start(), 0);
    TestPeer peer(bridge.boundPort());
    peer.write(encodeFrame(12, "a") + encodeFrame(13, "b") + encodeFrame(14, "c"));
    const int sock = listener.waitForNth(Event::Disconnect, 1);
    ASSERT_GE(sock, 0);
    bridge.stop();
    std::vector<int> codes;
    for (const Event& e : listener.received(sock)) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int>{12, 13}));
}

TEST_F(BridgeTest, IdleDispatchThreadRaisesTimer) {
    EXPECT_TRUE(listener.waitForTimers(3));
}

TEST_F(BridgeTest, StopWithOpenConnectionsEndsEveryEvent) {
    std::unique_ptr<TestPeer> first, second;
    const int sock = connectPeer(first);
    connectPeer(second);
    first->writeFrame(4097, "{}");
    ASSERT_TRUE(listener.waitForRecv(sock, 4097));
    bridge->stop();
    const std::size_t seen = listener.events().size();
    const int timers = listener.timerCount();
    EXPECT_TRUE(first->seesClose());
    second->writeFrame(4097, "{}");
    second->close();
    EXPECT_FALSE(TestPeer(port).connected());
    EXPECT_EQ(listener.events().size(), seen);
    EXPECT_EQ(listener.timerCount(), timers);
    EXPECT_EQ(bridge->socketCount(), 0);
    EXPECT_EQ(bridge->start(), -1);
}

// A poller that remembers what the network thread asked it to watch.
class WatchRecordingPoller : public SocketPoller {
public:
    WatchRecordingPoller() : m_inner(makePollSocketPoller()) {}
    std::vector<Ready> wait(const std::vector<Watch>& watches, int timeoutMs) override {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_last = watches;
            ++m_waits;
        }
        m_waited.notify_all();
        return m_inner->wait(watches, timeoutMs);
    }
    void wake() override { m_inner->wake(); }
    // The watch list of a wait that began after the current one ended.
    std::vector<Watch> nextWatches() {
        std::unique_lock<std::mutex> guard(m_mutex);
        const int start = m_waits;
        guard.unlock();
        wake();
        guard.lock();
        m_waited.wait_for(guard, test::kIoWait, [&] { return m_waits >= start + 1; });
        return m_last;
    }

private:
    std::unique_ptr<SocketPoller> m_inner;
    std::mutex m_mutex;
    std::condition_variable m_waited;
    std::vector<Watch> m_last;
    int m_waits = 0;
};

TEST_F(BridgeTest, FullSetLeavesNewConnectionsPending) {
    bridge->stop();
    auto poller = std::make_unique<WatchRecordingPoller>();
    WatchRecordingPoller* watching = poller.get();
    startBridge(std::make_unique<CActiveBridge>(std::move(poller)));

    std::vector<std::unique_ptr<TestPeer>> peers(CActiveBridge::kMaxWatchedSockets - 1);
    std::vector<int> socks;
    for (auto& peer : peers) socks.push_back(connectPeer(peer));
    ASSERT_EQ(bridge->socketCount(), CActiveBridge::kMaxWatchedSockets);
    const int acceptedBefore = connects();

    TestPeer pending(port);  // completes in the listen backlog
    ASSERT_TRUE(pending.connected());
    const std::vector<SocketPoller::Watch> watches = watching->nextWatches();
    ASSERT_FALSE(watches.empty());
    EXPECT_FALSE(watches.front().acceptOrRead) << "the listening socket must not wake the wait while the set is full";
    EXPECT_EQ(connects(), acceptedBefore);

    peers.front()->close();
    EXPECT_EQ(listener.waitForNth(Event::Connect, acceptedBefore + 1) >= 0, true);
    EXPECT_EQ(listener.count(Event::Disconnect, socks.front()), 1);
    EXPECT_EQ(bridge->socketCount(), CActiveBridge::kMaxWatchedSockets);
}

}  // namespace
}  // namespace ZD::Net
