/*
 * Keeps a table of connections without an accepted handshake, and decides from it and the secret
 * which packets pass and which sockets are due for closing. A socket enters in connected() and
 * leaves through accepted() or disconnected(). admits() only judges a packet and changes no state,
 * so acceptance has to be reported separately through accepted().
 */
#include "LinkGate.h"

#include <openssl/crypto.h>

#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "robot/JsonRead.h"
#include "robot/RobotHost.h"
#include "task/PacketCodes.h"
#include "task/TaskTimer.h"

namespace ZDEng {

bool LinkGate::setSecret(const std::string& secret) {
    // strict() reads an empty m_secret as no secret, so a secret once set can be replaced but not
    // cleared.
    if (secret.empty()) return false;
    m_secret = secret;
    return true;
}

void LinkGate::connected(int sock, std::int32_t now) {
    m_openedAt[sock] = Opened{now, m_connections++};
    // Socket numbers are reused: a closing mark left from an earlier connection would hide the new
    // one from overdue() and oldestStranger().
    m_closing.erase(sock);
}

void LinkGate::disconnected(int sock) {
    m_openedAt.erase(sock);
    m_closing.erase(sock);
}

bool LinkGate::admits(const BasicRobot& robot, ZD::Net::ZDPacket& packet) const {
    if (!strict() || robot.isReady()) return true;
    const int code = packet.getCode();
    if (code != CODE_READY) {
        const std::string line = "packet " + std::to_string(code) + " dropped: no accepted handshake";
        robot.m_pHost->debug(robot.m_robotId, line.c_str());
        return false;
    }
    const Json::Value* body = packet.getJson();
    std::string given;
    if (!body || !jsonString(*body, "linkSecret", given)) {
        robot.m_pHost->debug(robot.m_robotId, "ready handshake refused: no link secret");
        return false;
    }
    if (!isSecret(given)) {
        robot.m_pHost->debug(robot.m_robotId, "ready handshake refused: wrong link secret");
        return false;
    }
    return true;
}

void LinkGate::accepted(int sock) { m_openedAt.erase(sock); }

std::vector<int> LinkGate::overdue(std::int32_t now, std::int32_t deadlineMs) const {
    std::vector<int> socks;
    if (!strict()) return socks;
    for (const auto& [sock, opened] : m_openedAt) {
        if (timerDiff(now, opened.at) >= deadlineMs && !m_closing.count(sock)) socks.push_back(sock);
    }
    return socks;
}

void LinkGate::closing(int sock) { m_closing.insert(sock); }

int LinkGate::oldestStranger(std::int32_t now) const {
    int oldest = -1;
    std::uint64_t oldestRank = 0;
    for (const auto& [sock, opened] : m_openedAt) {
        if (timerDiff(now, opened.at) < kEvictionGraceMs || m_closing.count(sock)) continue;
        // The map's order says nothing about age and two connections may share a millisecond, so
        // rank decides: of ranks 4 and 5, the socket with 4 is returned.
        if (oldest < 0 || opened.rank < oldestRank) {
            oldest = sock;
            oldestRank = opened.rank;
        }
    }
    return oldest;
}

bool LinkGate::isSecret(const std::string& given) const {
    // The secret's length is no secret (the host writes a fixed number of hex digits); its bytes are
    // compared in constant time, so the time of a refusal tells nothing about how much was right.
    return given.size() == m_secret.size() && CRYPTO_memcmp(given.data(), m_secret.data(), m_secret.size()) == 0;
}

void maskLinkSecret(std::string& text, std::size_t from) {
    static constexpr std::string_view kMember = "\"linkSecret\"";
    const std::size_t member = text.find(kMember, from);
    if (member == std::string::npos) {
        return;
    }
    const std::size_t colon = text.find(':', member + kMember.size());
    const std::size_t open = colon == std::string::npos ? colon : text.find('"', colon);
    // npos is passed along from a failed search, because npos + 1 would wrap to 0 and search from
    // the start of the text.
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close != std::string::npos) {
        // Only the characters between the quotes are replaced: "linkSecret":"ab12" becomes
        // "linkSecret":"***".
        text.replace(open + 1, close - open - 1, "***");
    }
}

}  // namespace ZDEng
