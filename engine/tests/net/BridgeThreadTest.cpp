// The bridge's threads keep their own methods: once the network thread runs, calling one of its methods
// from another thread is a programming error that ends the process at once, naming the method. Each
// thread carries its name for the system's tools, and the dispatch thread runs on one CPU (the network
// thread's) only while the link is quiet.
#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "LinkClient.h"
#include "NetTestSupport.h"
#include "net/CActiveBridge.h"
#include "net/DispatchPlacement.h"

namespace ZD::Net {
namespace {

// Starts a bridge, waits until its network thread has announced a peer (so it runs and has claimed its
// methods), then calls `call` on the test's thread.
template <class Call>
void callFromTheTestThread(Call call) {
    test::RecordingListener listener;
    CActiveBridge bridge;
    bridge.m_host = "127.0.0.1";
    bridge.m_port = 0;
    bridge.m_pListener = &listener;
    if (bridge.start() != 0) std::exit(2);
    ZDEng::test::LinkClient peer(bridge.boundPort());
    const int sock = listener.waitForNth(test::Event::Connect, 1);
    if (sock < 0) std::exit(3);
    call(bridge, sock);
    bridge.stop();
}

TEST(BridgeThreadDeathTest, NetworkThreadMethodsEndTheProcessWhenCalledElsewhere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(callFromTheTestThread([](CActiveBridge& bridge, int sock) { bridge.readPacket(sock); }),
                 "CActiveBridge::readPacket called on the wrong thread");
    EXPECT_DEATH(callFromTheTestThread(
                     [](CActiveBridge& bridge, int sock) { bridge.addSelectSocket(sock + 100, SelectRead); }),
                 "CActiveBridge::addSelectSocket called on the wrong thread");
}

#if defined(__linux__)
// The names of this process's threads, as top -H shows them.
std::set<std::string> threadNames() {
    std::set<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) names.insert(name);
    }
    return names;
}

TEST(BridgeThreadTest, EachThreadCarriesItsName) {
    const std::set<std::string> wanted = {"zd-network", "zd-dispatch", "zd-sender"};
    auto named = [&wanted] {
        const std::set<std::string> names = threadNames();
        for (const std::string& name : wanted) {
            if (!names.count(name)) return false;
        }
        return true;
    };
    ASSERT_FALSE(named());
    test::RecordingListener listener;
    CActiveBridge bridge;
    bridge.m_host = "127.0.0.1";
    bridge.m_port = 0;
    bridge.m_pListener = &listener;
    ASSERT_EQ(bridge.start(), 0);
    // Each thread names itself as it begins: within two seconds, however slow the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!named() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(named());
    bridge.stop();
    EXPECT_FALSE(named());
}

// How many CPUs the calling thread may run on.
int allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
}

// Records, for each packet, how many CPUs the dispatch thread may run on while it handles it; the packet
// with code kHold keeps the dispatch thread until opened.
class PlacementListener : public NetWorkListener {
public:
    static constexpr int kHold = 13;
    void onRecv(int, ZDPacket* packet) override {
        const int cpus = allowedCpus();
        std::unique_lock<std::mutex> guard(m_mutex);
        m_cpus.push_back(cpus);
        m_changed.notify_all();
        if (packet->getCode() == kHold) m_changed.wait(guard, [this] { return m_open; });
    }
    int timerWaitMs() override { return 3600 * 1000; }  // no timer pass ends a wait
    void open() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // The CPU counts of the first n packets (fewer on time-out).
    std::vector<int> waitForPackets(std::size_t n) {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait_for(guard, test::kIoWait, [&] { return m_cpus.size() >= n; });
        return m_cpus;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;     // guarded by m_mutex
    std::vector<int> m_cpus;  // guarded by m_mutex
};

// The placement's rule, step by step on the test's thread, with times made up: a quiet batch keeps the
// thread to the network thread's CPU, a busy one frees it, and a late wake-up while kept frees it for
// the pause, after which a quiet batch keeps it again.
TEST(DispatchPlacementTest, KeepsToTheNetworkCpuWhileQuietAndLeavesALateOneForAPause) {
    using P = DispatchPlacement;
    const int all = allowedCpus();
    const int cpu = sys::currentCpu();
    ASSERT_GE(cpu, 0);
    const P::Clock::time_point t0 = P::Clock::now();
    const auto quietWait = P::kQuietWait + std::chrono::microseconds(1);
    const auto onTime = std::chrono::microseconds(5);
    P placement;
    struct Step {
        const char* what;
        std::chrono::microseconds at;      // the batch's time, from t0
        std::chrono::microseconds waited;  // how long the thread waited for it (0: it was there)
        std::chrono::microseconds wakeUp;  // from the hand-over to the batch
        int keptOn;                        // what it is kept on afterwards
    };
    const auto us = [](long n) { return std::chrono::microseconds(n); };
    const auto pause = std::chrono::duration_cast<std::chrono::microseconds>(P::kPause);
    const Step steps[] = {
        {"a quiet batch keeps it", us(1000), quietWait, onTime, cpu},
        {"a batch that was there frees it", us(2000), us(0), onTime, -1},
        {"a short wait is a busy link", us(3000), P::kQuietWait / 2, onTime, -1},
        {"quiet again", us(4000), quietWait, onTime, cpu},
        {"a late wake-up frees it", us(5000), quietWait + P::kLateWake, P::kLateWake, -1},
        {"quiet within the pause", us(6000), quietWait, onTime, -1},
        {"quiet after the pause", us(5000) + pause + us(1), quietWait, onTime, cpu},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const P::Clock::time_point now = t0 + step.at;
        const bool waited = step.waited.count() > 0;
        placement.tookBatch(now, now - step.waited, waited, now - step.wakeUp, cpu);
        EXPECT_EQ(placement.keptOn(), step.keptOn);
        EXPECT_EQ(allowedCpus(), step.keptOn >= 0 ? 1 : all);
    }
}

TEST(BridgeThreadTest, TheDispatchThreadKeepsToOneCpuOnlyWhileTheLinkIsQuiet) {
    const int all = allowedCpus();
    ASSERT_GE(all, 1);
    PlacementListener listener;
    CActiveBridge bridge;
    bridge.m_host = "127.0.0.1";
    bridge.m_port = 0;
    bridge.m_pListener = &listener;
    ASSERT_EQ(bridge.start(), 0);
    ZDEng::test::LinkClient peer(bridge.boundPort());
    ASSERT_TRUE(peer.connected());
    // Frames 20 ms apart: the dispatch thread sleeps for each, so it keeps to one CPU (from the second
    // on, unless a wake-up came late on a busy machine, which frees it for a while: bounded tries).
    std::size_t seen = 0;
    bool kept = false;
    for (int i = 0; i < 100 && !kept; ++i) {
        peer.sendFrame(1, "{}");
        const std::vector<int> cpus = listener.waitForPackets(++seen);
        ASSERT_EQ(cpus.size(), seen);
        kept = seen > 1 && cpus.back() == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(kept);
    // A frame that waits for the dispatch thread (held in the handler of the one before): its batch is
    // there without a wait, a busy link, and the thread may use every CPU again.
    peer.sendFrame(PlacementListener::kHold, "{}");
    ASSERT_EQ(listener.waitForPackets(++seen).size(), seen);
    peer.sendFrame(4, "{}");
    const auto deadline = std::chrono::steady_clock::now() + test::kIoWait;
    while (bridge.queuedBytes() < 10 + 8 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    listener.open();
    const std::vector<int> cpus = listener.waitForPackets(++seen);
    bridge.stop();
    ASSERT_EQ(cpus.size(), seen);
    EXPECT_EQ(cpus.back(), all);
}
#endif

}  // namespace
}  // namespace ZD::Net
