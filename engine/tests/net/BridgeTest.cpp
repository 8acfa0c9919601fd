// The bridge driven over loopback TCP by real peers. Each bridge listens on a port of its own (port 0),
// so these tests run in parallel with anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LinkClient.h"
#include "NetTestSupport.h"
#include "net/CActiveBridge.h"
#include "net/Frame.h"
#include "net/SocketPoller.h"
#include "net/ZDPacket.h"

namespace ZD::Net {
namespace {

using test::Event;
using test::header;
using test::RecordingListener;
using ZDEng::test::LinkClient;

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
    int connectPeer(std::unique_ptr<LinkClient>& peer) {
        const int before = connects();
        peer = std::make_unique<LinkClient>(port);
        EXPECT_TRUE(peer->connected());
        return listener.waitForNth(Event::Connect, before + 1);
    }
    int connects() { return listener.count(Event::Connect); }
    // The frames received on `sock` before the sentinel frame, once the sentinel has arrived.
    std::vector<std::pair<int, std::string>> framesBeforeSentinel(LinkClient& peer, int sock) {
        peer.sendFrame(kSentinel, "end");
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
    std::unique_ptr<LinkClient> peer;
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
        // Many frames in one write: read and handed over in batches, whole and in order.
        WireCase{"burstOfManyFrames", wire(manyFrames(300)), manyFrames(300)}),
    [](const ::testing::TestParamInfo<WireCase>& param) { return std::string(param.param.name); });

TEST_F(BridgeTest, OversizeLengthDropsOnlyThatConnection) {
    test::TraceRecorder traces;
    ZDEng::ScopedTraceSink scoped(traces);
    std::unique_ptr<LinkClient> bad, good;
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
    std::unique_ptr<LinkClient> slow, quick;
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
    std::unique_ptr<LinkClient> peer, later;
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
        LinkClient peer(port);
        peer.write(encodeFrame(4113, "{}") + header(1, 20));  // a whole frame, half of another, then the close
    }
    ASSERT_TRUE(listener.waitForCount(Event::Disconnect, kPeers));
    std::unique_ptr<LinkClient> later;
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
    std::unique_ptr<LinkClient> peer;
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
    std::unique_ptr<LinkClient> peer;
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
        std::unique_ptr<LinkClient> peer;
        const int sock = connectPeer(peer);
        const int disconnects = listener.count(Event::Disconnect, sock);
        const int allDisconnects = listener.count(Event::Disconnect);
        ASSERT_EQ(bridge->socketCount(), 2);
        (bridge.get()->*close)(sock);
        EXPECT_EQ(bridge->socketCount(), 1);
        EXPECT_TRUE(peer->seesClose());
        EXPECT_TRUE(listener.waitForCount(Event::Disconnect, disconnects + 1, sock));
        bridge->closeSocket(sock);  // already gone: nothing more
        std::unique_ptr<LinkClient> later;
        const int laterSock = connectPeer(later);
        framesBeforeSentinel(*later, laterSock);
        EXPECT_EQ(listener.count(Event::Disconnect, sock), disconnects + 1);
        later->close();
        ASSERT_TRUE(listener.waitForCount(Event::Disconnect, allDisconnects + 2));
    }
}

TEST_F(BridgeTest, PeerThatDoesNotReadHoldsUpNeitherClosingNorStop) {
    std::unique_ptr<LinkClient> deaf, other;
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
    LinkClient peer(bridge.boundPort());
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

constexpr int kHourMs = 3600 * 1000;

// Records the dispatch thread's events in one sequence, "T" for a timer and "<sock>:<code>" for a
// packet. Its timer waits last an hour once `quickWaits` zero waits are used up, so within a test no
// timer comes but those the bridge raises after packets (and the quick ones).
class DispatchOrderListener : public RecordingListener {
public:
    void onRecv(int sock, ZDPacket* packet) override {
        note(std::to_string(sock) + ":" + std::to_string(packet->getCode()));
        RecordingListener::onRecv(sock, packet);
    }
    void onTimer() override {
        note("T");
        RecordingListener::onTimer();
    }
    int timerWaitMs() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_quickWaits-- > 0 ? 0 : kHourMs;
    }
    std::vector<std::string> sequence() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_sequence;
    }
    int m_quickWaits = 0;  // set before the bridge starts

private:
    void note(std::string what) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_sequence.push_back(std::move(what));
    }
    std::mutex m_mutex;
    std::vector<std::string> m_sequence;  // guarded by m_mutex
};

TEST(BridgeDispatchTest, AFrameWakesTheDispatchThreadAndEveryPacketIsFollowedByATimer) {
    constexpr int kPeers = 3;
    constexpr int kFrames = 200;
    DispatchOrderListener listener;
    listener.m_quickWaits = 2;
    CActiveBridge bridge;
    bridge.m_host = "127.0.0.1";
    bridge.m_port = 0;
    bridge.m_pListener = &listener;
    ASSERT_EQ(bridge.start(), 0);
    ASSERT_TRUE(listener.waitForTimers(2));
    std::vector<std::unique_ptr<LinkClient>> peers;
    for (int p = 0; p < kPeers; ++p) {
        peers.push_back(std::make_unique<LinkClient>(bridge.boundPort()));
        ASSERT_GE(listener.waitForNth(Event::Connect, p + 1), 0);
    }
    // Each peer's frames in one write, the peers one after the other: the reads and hand-overs come in
    // batches of many frames, interleaved across connections.
    for (auto& peer : peers) peer->write(wire(manyFrames(kFrames)));
    ASSERT_TRUE(listener.waitForCount(Event::Recv, kPeers * kFrames));
    bridge.stop();

    const std::vector<std::string> sequence = listener.sequence();
    ASSERT_EQ(sequence.size(), 2u + 2u * kPeers * kFrames);
    EXPECT_EQ(sequence[0], "T");  // the two quick waits; then an hour, which only packets cut short
    EXPECT_EQ(sequence[1], "T");
    std::map<std::string, int> lastCode;  // per socket
    for (std::size_t i = 2; i < sequence.size(); i += 2) {
        const std::string& packet = sequence[i];
        ASSERT_NE(packet, "T") << "at " << i;
        EXPECT_EQ(sequence[i + 1], "T") << "after " << packet;
        const std::size_t colon = packet.find(':');
        const int code = std::stoi(packet.substr(colon + 1));
        int& last = lastCode[packet.substr(0, colon)];
        EXPECT_EQ(code, last + 1) << "out of order on socket " << packet.substr(0, colon);
        last = code;
    }
    EXPECT_EQ(lastCode.size(), static_cast<std::size_t>(kPeers));
}

// Holds the dispatch thread inside its first onRecv until opened, and records each packet's code with
// the "n" of its parsed body.
class GateListener : public NetWorkListener {
public:
    void onRecv(int, ZDPacket* packet) override {
        const Json::Value* json = packet->getJson();
        std::unique_lock<std::mutex> guard(m_mutex);
        m_opened.wait(guard, [this] { return m_open; });
        m_seen.emplace_back(packet->getCode(), json ? (*json)["n"].asInt() : -1);
        m_changed.notify_all();
    }
    int timerWaitMs() override { return kHourMs; }
    void open() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    bool waitForPackets(std::size_t n) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, test::kIoWait, [&] { return m_seen.size() >= n; });
    }
    std::vector<std::pair<int, int>> seen() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    std::condition_variable m_changed;
    bool m_open = false;                      // guarded by m_mutex
    std::vector<std::pair<int, int>> m_seen;  // guarded by m_mutex
};

// A bridge whose dispatch thread is held up while one peer streams far more than the receive queue may
// hold: the network thread fills the queue up to its limit and then stops reading.
class BridgeBacklogTest : public ::testing::Test {
protected:
    static constexpr int kFrames = 3000;

    void SetUp() override {
        bridge.m_host = "127.0.0.1";
        bridge.m_port = 0;
        bridge.m_pListener = &listener;
        ASSERT_EQ(bridge.start(), 0);
        peer = std::make_unique<LinkClient>(bridge.boundPort());
        ASSERT_TRUE(peer->connected());
        std::string bytes;
        const std::string padding(1000, ' ');
        for (int i = 1; i <= kFrames; ++i) {
            bytes += encodeFrame(i, "{\"n\":" + std::to_string(i) + "}" + padding);
        }
        // The peer's writes block once the bridge stops reading; they end when it reads again or closes.
        writer = std::thread([this, all = std::move(bytes)] { peer->write(all); });
    }
    void TearDown() override {
        listener.open();
        bridge.stop();
        if (writer.joinable()) writer.join();
    }
    // Waits (bounded) until the network thread has queued up to the limit.
    bool waitForAFullQueue() {
        const auto until = std::chrono::steady_clock::now() + test::kIoWait;
        while (bridge.queuedBytes() < CActiveBridge::kMaxQueuedBytes) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // real I/O
        }
        return true;
    }

    GateListener listener;
    CActiveBridge bridge;
    std::unique_ptr<LinkClient> peer;
    std::thread writer;
};

TEST_F(BridgeBacklogTest, AFullQueueStopsTheReadingUntilTheDispatchCatchesUpAndLosesNothing) {
    ASSERT_TRUE(waitForAFullQueue());
    // Past the limit by at most what one read brings (and a frame that read completes).
    EXPECT_LE(bridge.queuedBytes(), CActiveBridge::kMaxQueuedBytes + 64 * 1024);
    listener.open();
    ASSERT_TRUE(listener.waitForPackets(kFrames));
    const std::vector<std::pair<int, int>> seen = listener.seen();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kFrames));
    for (int i = 1; i <= kFrames; ++i) EXPECT_EQ(seen[i - 1], std::make_pair(i, i));
}

TEST_F(BridgeBacklogTest, StopEndsANetworkThreadThatWaitsForRoom) {
    ASSERT_TRUE(waitForAFullQueue());
    std::thread stopper([this] { bridge.stop(); });
    listener.open();  // lets the dispatch thread out of its handler; it then sees the stop
    stopper.join();
    EXPECT_EQ(bridge.queuedBytes(), 0u);
}

TEST_F(BridgeTest, StopWithOpenConnectionsEndsEveryEvent) {
    std::unique_ptr<LinkClient> first, second;
    const int sock = connectPeer(first);
    connectPeer(second);
    first->sendFrame(4097, "{}");
    ASSERT_TRUE(listener.waitForRecv(sock, 4097));
    bridge->stop();
    const std::size_t seen = listener.events().size();
    const int timers = listener.timerCount();
    EXPECT_TRUE(first->seesClose());
    second->sendFrame(4097, "{}");
    second->close();
    EXPECT_FALSE(LinkClient(port).connected());
    EXPECT_EQ(listener.events().size(), seen);
    EXPECT_EQ(listener.timerCount(), timers);
    EXPECT_EQ(bridge->socketCount(), 0);
    EXPECT_EQ(bridge->start(), -1);
}

// A poller that remembers what the network thread asked it to watch, and for how long.
class WatchRecordingPoller : public SocketPoller {
public:
    WatchRecordingPoller() : m_inner(makePollSocketPoller()) {}
    std::vector<Ready> wait(const std::vector<Watch>& watches, int timeoutMs) override {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_last = watches;
            ++m_waits;
            m_timeouts.push_back(timeoutMs);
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
    std::vector<int> timeouts() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_timeouts;
    }

private:
    std::unique_ptr<SocketPoller> m_inner;
    std::mutex m_mutex;
    std::condition_variable m_waited;
    std::vector<Watch> m_last;
    int m_waits = 0;
    std::vector<int> m_timeouts;
};

TEST_F(BridgeTest, FullSetLeavesNewConnectionsPending) {
    bridge->stop();
    auto poller = std::make_unique<WatchRecordingPoller>();
    WatchRecordingPoller* watching = poller.get();
    startBridge(std::make_unique<CActiveBridge>(std::move(poller)));

    std::vector<std::unique_ptr<LinkClient>> peers(CActiveBridge::kMaxWatchedSockets - 1);
    std::vector<int> socks;
    for (auto& peer : peers) socks.push_back(connectPeer(peer));
    ASSERT_EQ(bridge->socketCount(), CActiveBridge::kMaxWatchedSockets);
    const int acceptedBefore = connects();

    LinkClient pending(port);  // completes in the listen backlog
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

TEST_F(BridgeTest, NetworkThreadSleepsUntilASocketOrAWakeNeedsIt) {
    bridge->stop();
    auto poller = std::make_unique<WatchRecordingPoller>();
    WatchRecordingPoller* watching = poller.get();
    startBridge(std::make_unique<CActiveBridge>(std::move(poller)));
    std::unique_ptr<LinkClient> peer;
    const int sock = connectPeer(peer);
    framesBeforeSentinel(*peer, sock);
    bridge->closeSocket(sock);
    ASSERT_TRUE(listener.waitForCount(Event::Disconnect, 1, sock));
    const std::vector<int> timeouts = watching->timeouts();
    ASSERT_FALSE(timeouts.empty());
    EXPECT_TRUE(std::all_of(timeouts.begin(), timeouts.end(), [](int ms) { return ms < 0; }));
}

}  // namespace
}  // namespace ZD::Net
