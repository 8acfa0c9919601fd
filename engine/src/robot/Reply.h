// A received reply as the reply handlers read it: the packet, its body parsed once, and the envelope
// ("result", "cmd", "scene", "sceneType"), "data" and the few other members a handler reads, all found
// in one walk over the body's members the first time a handler asks, however many handlers the
// packet's code reaches. Every member is read as JsonRead.h reads it (an object's member of the right
// type, else absent).
// Made by the robot's dispatch for one packet and handed to each of its handlers, on the dispatch thread
// inside the engine lock (getJson is dispatch-thread only); valid while the packet is.
#pragma once

#include <json/value.h>

#include "robot/ReplyEnvelope.h"

namespace ZD::Net {
class ZDPacket;
}

namespace ZDEng {

class BasicRobot;

class Reply {
public:
    // Implicit, so a handler may also be handed a bare packet (or null: a reply without a body).
    Reply(ZD::Net::ZDPacket* packet) : m_packet(packet) {}  // NOLINT(google-explicit-constructor)
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    ZD::Net::ZDPacket* packet() const { return m_packet; }
    // The parsed body; null without a packet or when the body is not JSON.
    const Json::Value* body() const;
    // The body's "data", or null when the body is not JSON or "data" is absent or null.
    const Json::Value* data() const;
    // The body's "result" alone, when it is an integer that fits an int (a reply that reads only it).
    bool result(int& out) const;
    // The body's "message" and "PlayerInfo" members as they are; null when absent.
    const Json::Value* message() const;
    const Json::Value* playerInfo() const;
    // The envelope, or null when it is malformed: no body, or "result", "sceneType" or "cmd" not an
    // integer, or "scene" not a string.
    const ReplyEnvelope* envelope() const;
    // The envelope check of every handler that needs one: the envelope, or null after reporting
    // "回复格式错误" as a debug line of `robot` through its host (each asking handler reports it, as it
    // would alone).
    const ReplyEnvelope* checkedEnvelope(const BasicRobot& robot) const;

private:
    void read() const;

    ZD::Net::ZDPacket* m_packet;
    mutable bool m_read = false;
    mutable bool m_wellFormed = false;
    mutable const Json::Value* m_body = nullptr;
    mutable const Json::Value* m_result = nullptr;
    mutable const Json::Value* m_data = nullptr;
    mutable const Json::Value* m_message = nullptr;
    mutable const Json::Value* m_playerInfo = nullptr;
    mutable ReplyEnvelope m_envelope;
};

}  // namespace ZDEng
