// The link's gate against other local programs, which can open the link as freely as the movies can.
//
// Places: the server watches at most 99 connections. When a connection takes the last place, the
// oldest connection without an accepted handshake that has held its place for kEvictionGraceMs is
// closed, so a place stays free for the next one and strangers cannot fill the link; a connection whose
// handshake was accepted (a position's robot) is never closed for room. A newcomer that finds every place
// taken waits in the listen backlog (its connect has completed, its handshake waits in the kernel) until
// the oldest stranger's grace is over. The grace keeps a movie, which connects when its hook starts and
// sends its handshake only once the game shows its first scene, from being pushed out by strangers that
// reconnect as fast as they are closed. This holds with or without a link secret.
//
// The strict link. Once the host has given the engine a link secret (the SetLinkSecret command), a
// connection is a stranger until a ready handshake that carries the secret has made its robot ready: a
// stranger whose first frame is anything else (another packet, a handshake without the right secret, one
// its robot refuses) is closed at once; one that has sent part of a frame and no accepted handshake
// kUnfinishedFrameDeadlineMs after it connected is closed (the movie writes its handshake in one piece);
// and one still silent kHandshakeDeadlineMs after it connected is closed, so strangers cannot hold the
// link's places. An engine never given a secret lets every packet through and closes nobody for what it
// says or for silence, as hosts without a secret expect.
//
// Threads: every operation runs inside the engine lock, which guards the gate as ZDEngineImpl's member:
// connected and disconnected on the network thread, admits, accepted and overdue on the dispatch thread,
// oldestStranger and closing on the network and dispatch threads, setSecret on the host's thread.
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
    // A silent connection may be a movie whose game has not shown its first scene yet.
    static constexpr std::int32_t kHandshakeDeadlineMs = 30000;
    static constexpr std::int32_t kUnfinishedFrameDeadlineMs = 5000;
    static constexpr std::int32_t kEvictionGraceMs = 10000;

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
    // The connections still waiting for an accepted handshake `deadlineMs` after they were opened, not
    // yet being closed; empty without a secret.
    std::vector<int> overdue(std::int32_t now, std::int32_t deadlineMs) const;
    // The connection is being closed (its deadline, its bytes, or room): overdue() and oldestStranger()
    // leave it out from now on.
    void closing(int sock);
    // The connection opened first among those without an accepted handshake that have been open for at
    // least kEvictionGraceMs at `now` and are not being closed; -1 when there is none. Strict or not.
    int oldestStranger(std::int32_t now) const;

private:
    bool isSecret(const std::string& given) const;

    std::string m_secret;                               // empty: not strict
    struct Opened {
        std::int32_t at;     // the millisecond clock when it connected
        std::uint64_t rank;  // the order of connecting (the clock may not move between two)
    };
    std::unordered_map<int, Opened> m_openedAt;         // connections not yet accepted, by socket
    std::uint64_t m_connections = 0;                    // connections opened so far
    std::unordered_set<int> m_closing;                  // overdue connections already being closed
};

// Replaces the value of a "linkSecret" member in `text` (from `from` on) with "***": debug lines reach
// the host, which may write them anywhere. Threads: any.
void maskLinkSecret(std::string& text, std::size_t from = 0);

}  // namespace ZDEng
