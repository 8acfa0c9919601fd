/*
 * Wraps poll, recv, send and the address calls for one descriptor at a time, keeping no state
 * between calls. Interrupted calls are repeated, so callers see only real results; after a -1 from
 * a read or write, errno still tells the reason.
 */
#include "platform/SocketIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace norr::gui {

SocketWait waitForSocket(int fd, bool forWriting, int timeoutMs) {
    pollfd watched{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    int n = 0;
    do {
        n = ::poll(&watched, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n == 0) return SocketWait::TimedOut;
    // POLLNVAL means the descriptor is not open, which poll reports in revents and not as an error
    // of its own.
    if (n < 0 || (watched.revents & POLLNVAL)) return SocketWait::Failed;
    // A hang-up or error still lets a reader see the end (recv returns 0 or -1).
    return SocketWait::Ready;
}

ssize_t receiveFromSocket(int fd, char* buffer, std::size_t size) {
    ssize_t n = 0;
    do {
        n = ::recv(fd, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t sendToSocket(int fd, const char* data, std::size_t size) {
    ssize_t n = 0;
    do {
        n = ::send(fd, data, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Peeks at one byte without removing it, so a later receiveFromSocket still gets it. Unread data
// counts as open even if the peer has closed since; 0 from recv is the end.
bool socketPeerOpen(int fd) {
    if (waitForSocket(fd, false, 0) != SocketWait::Ready) {
        return true;  // nothing to read: no end seen
    }
    char byte = 0;
    ssize_t n = 0;
    do {
        n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

// Leaves `ip` empty and `port` -1 when the call fails or the socket is neither IPv4 nor IPv6.
void socketAddress(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ip.clear();
    port = -1;
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

void setListenerOptions(int fd) {
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// The shutdown acts on the connection itself, so it ends even if another descriptor still refers
// to the socket.
void closeSocket(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace norr::gui
