// The engine's two ways in, fed arbitrary input: the host's command entry ZDEngine::onCommand, and the
// local link as the server hands it over (connections, frames through the frame reader, the dispatch
// thread's timer), played in-process through the engine's server listener: no socket, no thread.
//
// Three connections (sockets 100, 101, 102) are accepted with robots that have completed their
// handshakes as ids 1, 2 and 2 again (an old connection not yet noticed gone), with no settings yet and
// auto-play off: settings and auto-play come from the input's commands, as from the host.
// Input: a sequence of chunks, each
//   0x01, a connection byte (value % 3), a length (2 bytes, little-endian) and that many bytes, which go
//         through that connection's frame reader; every whole frame reaches the engine as a received
//         packet; a stream the reader refuses drops the connection, as the server does;
//   anything else: a command text up to the next zero byte (or the input's end), handed to onCommand as
//         the host would (a NUL-terminated text).
// After each chunk the millisecond clock moves a second (the time of day stays at 9:00) and the timer
// runs a loop pass, which ticks every robot.
#include <array>
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "ZDNetWorkListener.h"
#include "net/Frame.h"
#include "net/ZDPacket.h"

namespace {

constexpr int kSocks[] = {100, 101, 102};
constexpr int kIds[] = {1, 2, 2};

using ZD::Net::FrameReader;

// Hands every whole frame the reader holds to the engine; false when the reader refuses the stream.
bool deliver(ZDEng::ZDNetWorkListener& link, FrameReader& reader, int sock) {
    ZD::Net::Frame frame;
    for (;;) {
        switch (reader.next(frame)) {
            case FrameReader::Status::NeedMore:
                return true;
            case FrameReader::Status::InvalidLength:
                return false;
            case FrameReader::Status::FrameReady: {
                ZD::Net::ZDPacketImpl packet;
                packet.setSock(sock);
                packet.setCode(frame.code);
                packet.takeBody(std::move(frame.body));
                link.onRecv(sock, &packet);
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ZDEngFuzz;
    ZDEng::ZDEngineImpl& impl = engineImpl();
    ZDEng::ZDNetWorkListener& link = *impl.m_pNetListener;
    impl.runWithoutServer();
    resetClock(9);
    link.m_lastTime = 0;
    link.onTimer();  // the first timer call only records the time

    std::array<bool, 3> connected{};
    for (int i = 0; i < 3; ++i) {
        link.onConnect(kSocks[i]);
        connected[i] = true;
        ScopedLock hold(impl.engineLock());
        auto* robot = static_cast<ZDEng::TaskRobot*>(ZDEng::ZDEngineImpl::findRobotBySock(kSocks[i]));
        robot->m_robotId = kIds[i];
        robot->m_awaitCode = 0;
    }

    std::array<FrameReader, 3> readers;
    InputReader in(data, size);
    while (!in.empty()) {
        if (in.peek() == 0x01) {
            in.byte();
            const int i = in.byte() % 3;
            const std::string bytes = in.bytes(in.u16());
            readers[i].append(bytes.data(), bytes.size());
            if (connected[i] && !deliver(link, readers[i], kSocks[i])) {
                link.onDisconnect(kSocks[i]);
                connected[i] = false;
            }
        } else {
            const std::string command = in.upTo(0);
            ZDEng::ZDEngine::onCommand(command.c_str());
        }
        // A second on the millisecond clock; the time of day stays (reading the calendar is the dearest
        // part of moving the test clock, and the day's gates are the robot target's business).
        fuzzClock().setTicks(fuzzClock().tickCount() + 1000);
        link.onTimer();
    }
    ZDEng::ZDEngine::onCommand(nullptr);
    for (int i = 0; i < 3; ++i) {
        if (connected[i]) link.onDisconnect(kSocks[i]);
    }
    return 0;
}
