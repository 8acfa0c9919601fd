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
    // A frame after a pause of 20 ms: the dispatch thread slept for it, so it keeps to one CPU.
    peer.sendFrame(1, "{}");
    ASSERT_EQ(listener.waitForPackets(1).size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.sendFrame(2, "{}");
    ASSERT_EQ(listener.waitForPackets(2).size(), 2u);
    // Frames that wait for the dispatch thread (it is held in the first's handler): the next batch is
    // there without a wait, a busy link, and the thread may use every CPU again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.sendFrame(PlacementListener::kHold, "{}");
    ASSERT_EQ(listener.waitForPackets(3).size(), 3u);
    peer.sendFrame(4, "{}");
    const auto deadline = std::chrono::steady_clock::now() + test::kIoWait;
    while (bridge.queuedBytes() < 10 + 8 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    listener.open();
    const std::vector<int> cpus = listener.waitForPackets(4);
    bridge.stop();
    ASSERT_EQ(cpus.size(), 4u);
    EXPECT_EQ(cpus[1], 1);
    EXPECT_EQ(cpus[2], 1);
    EXPECT_EQ(cpus[3], all);
}
#endif

}  // namespace
}  // namespace ZD::Net
