// The bridge's threads keep their own methods: once the network thread runs, calling one of its methods
// from another thread is a programming error that ends the process at once, naming the method.
#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
}  // namespace ZD::Net
