// Packets, their shared handle and the bounded semaphore.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/BoundedSemaphore.h"
#include "net/PacketRef.h"
#include "net/ZDPacket.h"

namespace ZD::Net {
namespace {

// A new packet reads -1 for code and socket and an empty body, so a reader can tell that nothing
// was set.
TEST(ZDPacketTest, StartsUnsetAndKeepsBodyBytes) {
    ZDPacketImpl packet;
    EXPECT_EQ(packet.getCode(), -1);
    EXPECT_EQ(packet.getSock(), -1);
    EXPECT_EQ(packet.getBody(), "");
    // The zero byte sits in third place and the array has no terminator, so the body comes back
    // whole only if setBody goes by the given length, 4, and not by C string rules. The expected
    // string is built with the same length for that reason.
    const char body[] = {'{', '}', '\0', 'x'};
    packet.setBody(body, 4);
    EXPECT_EQ(packet.getBody(), std::string(body, 4));
}

// A null pointer, a zero length and a negative length each leave the earlier body in place; none
// of them clears it.
TEST(ZDPacketTest, SetBodyIgnoresNullAndNonPositiveLengths) {
    ZDPacketImpl packet;
    packet.setBody("keep", 4);
    packet.setBody(nullptr, 3);
    packet.setBody("x", 0);
    packet.setBody("x", -1);
    EXPECT_EQ(packet.getBody(), "keep");
}

// Comparing the two pointers shows that the second getJson returns the value already parsed.
// Parsing also leaves the code that setCode gave the packet as it was.
TEST(ZDPacketTest, ParsesHandshakeBodyOnceAndCachesIt) {
    ZDPacketImpl packet;
    packet.setCode(4097);
    const std::string body = R"({"cmd":4097,"data":{"isReady":1}})";
    packet.setBody(body.data(), static_cast<int>(body.size()));
    Json::Value* json = packet.getJson();
    ASSERT_NE(json, nullptr);
    EXPECT_EQ((*json)["data"]["isReady"].asInt(), 1);
    EXPECT_EQ(packet.getJson(), json);
    EXPECT_EQ(packet.getCode(), 4097);
}

// The first body is cut off after the colon, so both calls fail to parse. Setting a new body has
// to drop that failed result too, or the valid "{}" would still give null.
TEST(ZDPacketTest, NonJsonBodyGivesNullUntilTheBodyParses) {
    ZDPacketImpl packet;
    packet.setBody("{\"cmd\":", 7);
    EXPECT_EQ(packet.getJson(), nullptr);
    EXPECT_EQ(packet.getJson(), nullptr);
    packet.setBody("{}", 2);
    ASSERT_NE(packet.getJson(), nullptr);
    EXPECT_TRUE(packet.getJson()->isObject());
}

// Counts destructions in a counter that the test owns. The counter must outlive each packet, which
// is why the tests declare it outside the block that holds the handles; it is atomic because the
// last handle may be dropped on another thread.
class CountedPacket : public ZDPacketImpl {
public:
    explicit CountedPacket(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~CountedPacket() override { ++m_destroyed; }

private:
    std::atomic<int>& m_destroyed;
};

// A received packet's debug line is written in front of its body, which stays what it was; a packet
// without room (a sent one) gives none, and neither does a prefix longer than the room.
TEST(ZDPacketTest, ReceivedBodyTakesALinePrefixInPlace) {
    // The zero byte and the tail show two things: the stored body keeps its full length, while the
    // line read as a C string stops at the zero.
    const std::string body = std::string(R"({"cmd":4098,"a":1})") + '\0' + "tail";
    ZDPacketImpl received;
    received.setCode(4098);
    received.setReceivedBody(body);
    EXPECT_EQ(received.bodyView(), body);
    EXPECT_EQ(received.getBody(), body);
    const char* line = received.prefixedBody("recv from network : ");
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, R"(recv from network : {"cmd":4098,"a":1})");  // a C string ends at the zero byte
    // This prefix is shorter than the one before. It must end right in front of the body again,
    // with nothing left over from the longer one.
    EXPECT_STREQ(received.prefixedBody("x: "), R"(x: {"cmd":4098,"a":1})");
    EXPECT_EQ(received.bodyView(), body);
    // One character more than the room is refused with null, not cut short.
    EXPECT_EQ(received.prefixedBody(std::string(ZDPacketImpl::kLineRoom + 1, 'p')), nullptr);

    ZDPacketImpl sent;
    sent.setBody(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(sent.prefixedBody("send to network : "), nullptr);
    received.setBody("{}", 2);  // a new body without room
    EXPECT_EQ(received.prefixedBody("x"), nullptr);
    EXPECT_EQ(received.bodyView(), "{}");

    // An empty received body gives no line, though a one-character prefix would fit the room.
    ZDPacketImpl empty;
    empty.setReceivedBody("");
    EXPECT_EQ(empty.bodyView(), "");
    EXPECT_EQ(empty.prefixedBody("x"), nullptr);
}

// One packet shows frame after frame where they lie: no copy of a body, the parse of the frame before
// never shown for the next, and no room for a line in front of a body it does not own.
TEST(ZDPacketTest, AReceivedFrameIsShownWhereItLies) {
    // The packet points into these strings after receive, so they have to live as long as it shows
    // them. Equal data pointers below prove that nothing was copied.
    const std::string first = R"({"cmd":4113,"n":1})";
    const std::string second = R"({"cmd":4113,"n":2})";
    ZDPacketImpl packet;
    packet.receive(4113, 7, first);
    EXPECT_EQ(packet.getCode(), 4113);
    EXPECT_EQ(packet.getSock(), 7);
    EXPECT_EQ(packet.bodyView().data(), first.data());
    ASSERT_NE(packet.getJson(), nullptr);
    EXPECT_EQ((*packet.getJson())["n"].asInt(), 1);
    EXPECT_EQ(packet.prefixedBody("recv from network : "), nullptr);
    // Even an empty prefix gives null here: what counts is whether the packet has its own room,
    // not how much the prefix needs.
    EXPECT_EQ(packet.prefixedBody(""), nullptr);
    // Code and socket stay the same and only the body differs, so reading n as 2 proves that
    // receive drops the cached parse.
    packet.receive(4113, 7, second);
    EXPECT_EQ(packet.bodyView().data(), second.data());
    ASSERT_NE(packet.getJson(), nullptr);
    EXPECT_EQ((*packet.getJson())["n"].asInt(), 2);
    packet.receive(4098, 8, "not json");
    EXPECT_EQ(packet.getJson(), nullptr);
    packet.setBody("{}", 2);  // a body of its own again
    EXPECT_EQ(packet.getBody(), "{}");
    ASSERT_NE(packet.getJson(), nullptr);
}

// The count goes from 1 to 2 with the copy; when the inner block ends the packet must still live,
// and only the outer block's end destroys it. A default handle tests as false.
TEST(PacketRefTest, LastHandleDestroysThePacket) {
    std::atomic<int> destroyed{0};
    {
        PacketRef first(std::make_unique<CountedPacket>(destroyed));
        EXPECT_EQ(first.useCount(), 1);
        {
            PacketRef second = first;
            EXPECT_EQ(second.get(), first.get());
            EXPECT_EQ(first.useCount(), 2);
        }
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(PacketRef());
}

TEST(PacketRefTest, CopiesOnManyThreadsDestroyOnce) {
    std::atomic<int> destroyed{0};
    {
        PacketRef shared(std::make_unique<CountedPacket>(destroyed));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // The capture copies the handle, so each thread owns one and makes and drops a further
            // 1000 from it, 4000 in all across the four threads.
            threads.emplace_back([copy = shared] {
                for (int i = 0; i < 1000; ++i) {
                    PacketRef again = copy;
                    ASSERT_TRUE(again);
                }
            });
        }
        // The count is read only after the joins, when the threads' own copies are gone and just
        // the outer handle remains.
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(shared.useCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

// From 0 with a maximum of 3, three releases succeed and the fourth returns false and adds
// nothing: exactly three acquires then succeed. The zero wait turns each acquire into a poll.
TEST(BoundedSemaphoreTest, DropsReleasesBeyondTheMaximum) {
    BoundedSemaphore semaphore(0, 3);
    EXPECT_FALSE(semaphore.tryAcquireFor(std::chrono::milliseconds(0)));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore.release());
    EXPECT_FALSE(semaphore.release());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore.tryAcquireFor(std::chrono::milliseconds(0)));
    EXPECT_FALSE(semaphore.tryAcquireFor(std::chrono::milliseconds(0)));
}

TEST(BoundedSemaphoreTest, ResetForgetsCounts) {
    BoundedSemaphore semaphore(2, 5);
    semaphore.reset();
    EXPECT_FALSE(semaphore.tryAcquireFor(std::chrono::milliseconds(0)));
}

// Either thread may come first: a release made before the wait is kept as a count. The five
// seconds only bound a failure, and the join keeps the semaphore alive until the releaser is done
// with it.
TEST(BoundedSemaphoreTest, ReleaseOnAnotherThreadWakesAWaiter) {
    BoundedSemaphore semaphore(0, 1);
    std::thread releaser([&] { semaphore.release(); });
    EXPECT_TRUE(semaphore.tryAcquireFor(std::chrono::seconds(5)));
    releaser.join();
}

}  // namespace
}  // namespace ZD::Net
