// The strict link. Once the host has given the engine a link secret (the SetLinkSecret command), a
// connection is a stranger until a ready handshake that carries the secret has made its robot ready:
// a stranger's handshake without the right secret is refused, every other packet of a stranger is
// dropped before it reaches its robot, and a stranger still without an accepted handshake
// kHandshakeDeadlineMs after it connected is closed, so strangers cannot hold the link's places. An
// engine never given a secret lets every packet through, as hosts without a secret expect.
//
// Threads: every operation runs inside the engine lock, which guards the gate as ZDEngineImpl's member:
// connected and disconnected on the network thread, admits, accepted, overdue and closing on the
// dispatch thread, setSecret on the host's thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZD::Net {
class ZDPacket;
}

namespace ZDEng {

class BasicRobot;

class LinkGate {
public:
    static constexpr std::int32_t kHandshakeDeadlineMs = 30000;

    // Makes the link strict with `secret`; false (nothing changes) for an empty text.
    bool setSecret(const std::string& secret);
    bool strict() const { return !m_secret.empty(); }

    // A connection was opened at `now` (TaskTimer.h), or has gone.
    void connected(int sock, std::int32_t now);
    void disconnected(int sock);
    // Whether `packet` may reach `robot`, the robot of its connection: always without a secret and for
    // a ready robot; for a stranger only a ready handshake with the right secret (compared in constant
    // time). A packet held back has its debug line written.
    bool admits(const BasicRobot& robot, ZD::Net::ZDPacket& packet) const;
    // The connection's robot is ready: the deadline no longer applies to it.
    void accepted(int sock);
    // The connections still waiting for an accepted handshake kHandshakeDeadlineMs after they were
    // opened, not yet being closed; empty without a secret.
    std::vector<int> overdue(std::int32_t now) const;
    // The connection is being closed for its deadline: overdue() leaves it out from now on.
    void closing(int sock);

private:
    bool isSecret(const std::string& given) const;

    std::string m_secret;                               // empty: not strict
    std::unordered_map<int, std::int32_t> m_openedAt;   // connections not yet accepted, by socket
    std::unordered_set<int> m_closing;                  // overdue connections already being closed
};

// Replaces the value of a "linkSecret" member in `text` (from `from` on) with "***": debug lines reach
// the host, which may write them anywhere. Threads: any.
void maskLinkSecret(std::string& text, std::size_t from = 0);

}  // namespace ZDEng
