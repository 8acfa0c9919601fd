// The bridge's threads keep their own methods: once the network thread runs, calling one of its methods
// from another thread is a programming error that ends the process at once, naming the method. And each
// thread carries its name for the system's tools.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#endif

}  // namespace
}  // namespace ZD::Net
