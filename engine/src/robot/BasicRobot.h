// A robot: the engine's counterpart of one injected movie, keyed by the socket of its connection. It,
// its queue and its tasks reach the host only through the RobotHost it was created with.
// Every operation runs inside the engine lock: tick and handlePacket on the dispatch thread,
// handleCommand on the host's thread, and the host's snapshot (RobotSnapshot) on any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace ZD::Net {
class ZDPacket;
}

namespace ZDEng {

class RobotHost;
class WatingTaskQueue;

class BasicRobot {
public:
    // `host` outlives the robot.
    BasicRobot(int sock, RobotHost& host);
    virtual ~BasicRobot();
    BasicRobot(const BasicRobot&) = delete;
    BasicRobot& operator=(const BasicRobot&) = delete;

    // Lets the queue run one step while auto-play is on and the robot is ready: a robot without an
    // accepted handshake never sends a request.
    virtual void tick();
    virtual void handlePacket(ZD::Net::ZDPacket* packet);
    // SetRun: "cmd" 1 with a boolean "isRun".
    virtual void handleCommand(const Json::Value& cmd);

    // A handshake has given the robot one of the positions as its id (ReadyIds.h).
    bool isReady() const;
    // A task has sent a request and the robot now awaits `replyCode` (0: nothing).
    void requestSent(int replyCode);
    // A frame from the movie has reached the robot, whatever its code.
    void frameReceived();

    int m_sock;
    RobotHost* m_pHost;                              // where lines and commands go; not owned, never null
    int m_robotId = 0;                               // the position number from the ready handshake
    std::unique_ptr<WatingTaskQueue> m_pTaskQueue;   // points back to the robot
    int m_awaitCode;                                 // the reply code awaited; 0 = none
    int m_running = 0;                               // auto-play: 1 on, 0 off

    // Timer values (TaskTimer.h) for the host's snapshot.
    std::int32_t m_awaitSince;                       // creation (awaiting the handshake) or the last request
    std::optional<std::int32_t> m_lastRequestAt;     // the last request sent
    std::optional<std::int32_t> m_lastFrameAt;       // the last frame received from the movie
};

}  // namespace ZDEng
