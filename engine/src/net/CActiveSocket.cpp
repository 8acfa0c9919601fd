#include "CActiveSocket.h"

#include <cstring>
#include <vector>

#include "SocketSystem.h"

namespace ZD::Net {

namespace {

// The system's most: a local program that keeps opening connections while every place is taken must not
// fill the queue of completed connections, or the kernel drops a movie's connect and it never links.
constexpr int kListenBacklog = SOMAXCONN;
constexpr int kSendRetryWaitMs = 10;
constexpr const char* kLoopback = "127.0.0.1";

Ipv4Address fromSockaddr(const sockaddr_in& addr) {
    return Ipv4Address{static_cast<std::uint16_t>(addr.sin_family), addr.sin_port, addr.sin_addr.s_addr};
}

sockaddr_in toSockaddr(const Ipv4Address& addr) {
    sockaddr_in out{};
    out.sin_family = static_cast<decltype(out.sin_family)>(addr.family);
    out.sin_port = addr.port;
    out.sin_addr.s_addr = addr.address;
    return out;
}

std::string dottedText(const in_addr& addr) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &addr, text, sizeof text) == nullptr) return {};
    return text;
}

// The IPv4 addresses `name` resolves to, as dotted text; empty when it does not resolve.
std::vector<std::string> resolveIpv4(const char* name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> out;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return out;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
        sockaddr_in addr{};
        std::memcpy(&addr, entry->ai_addr, sizeof addr);
        out.push_back(dottedText(addr.sin_addr));
    }
    freeaddrinfo(found);
    return out;
}

// Whether a peer at `peer` runs on this machine: the loopback address, or one of the addresses the
// local host name resolves to. The loopback case needs no look-up, which keeps the usual accept cheap.
bool isLocalPeer(const std::string& peer) {
    if (peer == kLoopback) return true;
    char hostName[sys::kHostNameMax + 1] = {};
    if (gethostname(hostName, sizeof hostName - 1) != 0) return false;
    for (const std::string& local : resolveIpv4(hostName)) {
        if (local == peer) return true;
    }
    return false;
}

}  // namespace

void CActiveSocket::close() {
    if (m_socket < 0) return;
    sys::closeSocket(m_socket);
    m_socket = -1;
}

CActiveSocket::IoResult CActiveSocket::recvSome(char* buffer, std::size_t n) {
    for (;;) {
        const long got = sys::receiveBytes(m_socket, buffer, n);
        if (got > 0) return {IoStatus::Done, static_cast<std::size_t>(got)};
        if (got == 0) return {IoStatus::Closed, 0};
        const int error = sys::lastError();
        if (sys::interrupted(error)) continue;
        if (sys::wouldBlock(error)) return {IoStatus::WouldBlock, 0};
        return {IoStatus::Failed, 0};
    }
}

CActiveSocket::IoResult CActiveSocket::sendSome(const char* buffer, std::size_t n) {
    for (;;) {
        const long put = sys::sendBytes(m_socket, buffer, n);
        if (put >= 0) return {IoStatus::Done, static_cast<std::size_t>(put)};
        const int error = sys::lastError();
        if (sys::interrupted(error)) continue;
        if (sys::wouldBlock(error)) return {IoStatus::WouldBlock, 0};
        return {IoStatus::Failed, 0};
    }
}

bool CActiveSocket::sendAll(const char* buffer, std::size_t n, const std::function<bool()>& keepTrying) {
    std::size_t done = 0;
    while (done < n) {
        const IoResult result = sendSome(buffer + done, n - done);
        if (result.status == IoStatus::Done) {
            done += result.bytes;
            continue;
        }
        if (result.status != IoStatus::WouldBlock || !keepTrying()) return false;
        // Wait for room rather than retrying at once; the bounded wait lets keepTrying be asked again.
        sys::PollEntry entry = sys::pollEntry(m_socket, sys::kPollWritable);
        sys::pollSockets(&entry, 1, kSendRetryWaitMs);
    }
    return true;
}

void CActiveSocket::shutdownBoth() {
    if (m_socket >= 0) ::shutdown(m_socket, sys::kShutdownBoth);
}

std::string CActiveSocket::addressText() const { return dottedText(toSockaddr(m_addr).sin_addr); }

int CActiveServerSocket::listenOn(const std::string& host, int port) {
    close();
    if (port < 0 || port > 65535) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        const std::vector<std::string> resolved = resolveIpv4(host.c_str());
        if (resolved.empty() || inet_pton(AF_INET, resolved.front().c_str(), &addr.sin_addr) != 1) return -1;
    }
    const int fd = sys::openStreamSocket(true);
    if (fd < 0) return -1;
    sys::setListenerBindRule(fd);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, kListenBacklog) != 0) {
        sys::closeSocket(fd);
        return -1;
    }
    m_socket = fd;
    m_addr = fromSockaddr(addr);
    return 0;
}

int CActiveServerSocket::boundPort() const {
    if (m_socket < 0) return 0;
    sockaddr_in addr{};
    sys::SocketLength size = sizeof addr;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return 0;
    return ntohs(addr.sin_port);
}

std::unique_ptr<CActiveSocket> CActiveServerSocket::acceptPeer() {
    sockaddr_in peer{};
    sys::SocketLength size = sizeof peer;
    const int fd = sys::acceptNonBlocking(m_socket, reinterpret_cast<sockaddr*>(&peer), &size);
    if (fd < 0) return nullptr;
    if (size < static_cast<sys::SocketLength>(sizeof peer) || peer.sin_family != AF_INET ||
        !isLocalPeer(dottedText(peer.sin_addr))) {
        sys::closeSocket(fd);
        return nullptr;
    }
    return std::make_unique<CActiveSocket>(fd, fromSockaddr(peer));
}

}  // namespace ZD::Net
