#include "CActiveSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace ZD::Net {

namespace {

// The system's most: a local program that keeps opening connections while every place is taken must not
// fill the queue of completed connections, or the kernel drops a movie's connect and it never links.
constexpr int kListenBacklog = SOMAXCONN;
constexpr int kSendRetryWaitMs = 10;
constexpr const char* kLoopback = "127.0.0.1";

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
    char hostName[HOST_NAME_MAX + 1] = {};
    if (gethostname(hostName, sizeof hostName - 1) != 0) return false;
    for (const std::string& local : resolveIpv4(hostName)) {
        if (local == peer) return true;
    }
    return false;
}

}  // namespace

void CActiveSocket::close() {
    if (m_socket < 0) return;
    ::close(m_socket);
    m_socket = -1;
}

CActiveSocket::IoResult CActiveSocket::recvSome(char* buffer, std::size_t n) {
    for (;;) {
        const ssize_t got = ::recv(m_socket, buffer, n, 0);
        if (got > 0) return {IoStatus::Done, static_cast<std::size_t>(got)};
        if (got == 0) return {IoStatus::Closed, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoStatus::WouldBlock, 0};
        return {IoStatus::Failed, 0};
    }
}

CActiveSocket::IoResult CActiveSocket::sendSome(const char* buffer, std::size_t n) {
    for (;;) {
        const ssize_t put = ::send(m_socket, buffer, n, MSG_NOSIGNAL);
        if (put >= 0) return {IoStatus::Done, static_cast<std::size_t>(put)};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoStatus::WouldBlock, 0};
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
        pollfd entry{m_socket, POLLOUT, 0};
        ::poll(&entry, 1, kSendRetryWaitMs);
    }
    return true;
}

void CActiveSocket::shutdownBoth() {
    if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
}

std::string CActiveSocket::addressText() const { return dottedText(m_addr.sin_addr); }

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
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Lets a restarted program take the port while old connections linger in TIME_WAIT; a port that a
    // live listener holds still fails to bind.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        return -1;
    }
    m_socket = fd;
    m_addr = addr;
    return 0;
}

int CActiveServerSocket::boundPort() const {
    if (m_socket < 0) return 0;
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return 0;
    return ntohs(addr.sin_port);
}

std::unique_ptr<CActiveSocket> CActiveServerSocket::acceptPeer() {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    int fd = -1;
    do {
        fd = ::accept4(m_socket, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    if (size < sizeof peer || peer.sin_family != AF_INET || !isLocalPeer(dottedText(peer.sin_addr))) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<CActiveSocket>(fd, peer);
}

}  // namespace ZD::Net
