// The BSD socket calls, in the names the link's socket code uses (CActiveSocket.cpp, the poller, the
// tests' loopback client). win/SocketSystem.h gives the same names for Windows Sockets 2; the build puts
// one of the two folders on the include path. Safe from any thread.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

namespace ZD::Net::sys {

using SocketLength = socklen_t;
using PollEntry = pollfd;

inline constexpr std::size_t kHostNameMax = HOST_NAME_MAX;
// Ends both directions of a connection (shutdown).
inline constexpr int kShutdownBoth = SHUT_RDWR;
// poll(2) events: data or a connection to accept, with the peer's close; the peer's close alone (the
// hang-up and error bits are always reported); room to write. And what the answers mean.
inline constexpr short kPollReadable = POLLIN | POLLRDHUP;
inline constexpr short kPollHangupOnly = POLLRDHUP;
inline constexpr short kPollWritable = POLLOUT;
inline constexpr short kPollGotData = POLLIN;
inline constexpr short kPollGotHangup = POLLHUP | POLLRDHUP | POLLERR | POLLNVAL;

// Nothing to start: the socket library is part of the C library.
inline bool startSocketLibrary() { return true; }
inline void stopSocketLibrary() {}

inline int lastError() { return errno; }
inline bool interrupted(int error) { return error == EINTR; }
inline bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
inline bool connectionReset(int error) { return error == ECONNRESET; }

// A TCP socket, not inherited by child processes; non-blocking when asked.
inline int openStreamSocket(bool nonBlocking) {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}
inline void closeSocket(int sock) { ::close(sock); }
// The listening socket's bind rule: a restarted program takes the port while old connections linger in
// TIME_WAIT; a port that a live listener holds still fails to bind.
inline void setListenerBindRule(int sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}
// Accepts one pending connection as a non-blocking socket, not inherited; -1 when none (or on error).
inline int acceptNonBlocking(int listener, sockaddr* peer, SocketLength* size) {
    int sock = -1;
    do {
        sock = ::accept4(listener, peer, size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (sock < 0 && errno == EINTR);
    return sock;
}
inline long receiveBytes(int sock, char* buffer, std::size_t n) { return ::recv(sock, buffer, n, 0); }
// Never raises SIGPIPE.
inline long sendBytes(int sock, const char* buffer, std::size_t n) { return ::send(sock, buffer, n, MSG_NOSIGNAL); }
inline int pollSockets(PollEntry* entries, std::size_t count, int timeoutMs) { return ::poll(entries, count, timeoutMs); }
inline PollEntry pollEntry(int sock, short events) { return PollEntry{sock, events, 0}; }

}  // namespace ZD::Net::sys
