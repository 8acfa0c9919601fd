// A robot: the engine's counterpart of one injected movie, keyed by the socket of its connection.
// Every operation runs inside the engine lock: tick and handlePacket on the dispatch thread,
// handleCommand on the host's thread.
#pragma once

#include <json/value.h>

#include <memory>

namespace ZD::Net {
class ZDPacket;
}

namespace ZDEng {

class WatingTaskQueue;

class BasicRobot {
public:
    explicit BasicRobot(int sock);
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

    int m_sock;
    int m_robotId = 0;                               // the position number from the ready handshake
    std::unique_ptr<WatingTaskQueue> m_pTaskQueue;   // points back to the robot
    int m_awaitCode;                                 // the reply code awaited; 0 = none
    int m_running = 0;                               // auto-play: 1 on, 0 off
};

}  // namespace ZDEng
