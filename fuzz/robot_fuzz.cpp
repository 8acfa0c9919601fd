// A robot with every chore switched on fed arbitrary (code, body) packets.
//
// Input: one byte for the time of day, then packets, each
//   op (1 byte): bit 0 clears the awaited-reply gate first (as a matching reply would), bit 1 ticks the
//                robot first after moving the clock by (op >> 2) seconds
//   code (2 bytes, little-endian): the packet code is 4096 + value % 496 (every code the robot knows)
//   length (2 bytes, little-endian), then that many body bytes (fewer at the end of the input)
// Packets go straight to handlePacket, with no catch in between: an exception is a finding.
#include <cstdint>

#include "FuzzHost.h"
#include "net/ZDPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ZDEngFuzz;
    InputReader in(data, size);
    resetClock(in.byte());
    BusyRobot robot(7, 1);
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        const int code = 4096 + in.u16() % 496;
        const std::string body = in.bytes(in.u16());
        if (op & 1) robot->m_awaitCode = 0;
        if (op & 2) {
            fuzzClock().advance(static_cast<std::uint32_t>(op >> 2) * 1000u);
            robot->tick();
        }
        ZD::Net::ZDPacketImpl packet;
        packet.setSock(7);
        packet.setCode(code);
        packet.setBody(body.data(), static_cast<int>(body.size()));
        robot->handlePacket(&packet);
    }
    fuzzClock().advance(1000);
    robot->tick();
    return 0;
}
