// The robot the engine creates for every connection: the ready handshake (one claim of a position per
// connection, ReadyIds.h), reply dispatch by packet code, the settings document and the task-queue
// rebuild. Inside the engine lock, like BasicRobot.
#pragma once

#include <json/value.h>

#include "ZDEngine.h"
#include "robot/BasicRobot.h"

namespace ZDEng {

class TaskRobot : public BasicRobot {
public:
    TaskRobot(int sock, RobotHost& host);
    ~TaskRobot() override;

    // Rebuilds the queue from m_confs when asked to, then lets BasicRobot run it.
    void tick() override;
    // The awaited-code gate, then the handler of the packet's code.
    void handlePacket(ZD::Net::ZDPacket* packet) override;
    // SetConfs: "cmd" 4 with a non-null "confs"; anything else goes to BasicRobot.
    void handleCommand(const Json::Value& cmd) override;

    bool m_started = false;         // the loop has seen auto-play on at least once
    bool m_rebuildPending = false;  // rebuild the queue from m_confs at the next tick
    PlayerInfo m_playerInfo;
    Json::Value m_confs;            // the settings document; null until the first SetConfs
};

}  // namespace ZDEng
