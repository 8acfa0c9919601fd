// Windows Sockets 2, in the names the link's socket code uses (CActiveSocket.cpp, the poller, the
// tests' loopback client); posix/SocketSystem.h gives the same names for BSD sockets and says what each
// is for. A socket is kept as an int, as everywhere in the link: Windows gives small handle values, and
// INVALID_SOCKET becomes -1. Safe from any thread.
#pragma once

#include "WindowsApi.h"  // lean, so it takes no winsock.h that would clash with winsock2.h
#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>
#include <cstddef>

namespace ZD::Net::sys {

using SocketLength = int;
using PollEntry = WSAPOLLFD;

inline constexpr std::size_t kHostNameMax = 255;
inline constexpr int kShutdownBoth = SD_BOTH;
// WSAPoll knows no POLLRDHUP: a peer's close shows as POLLHUP, or as data whose read finds the end.
inline constexpr short kPollReadable = POLLRDNORM;
inline constexpr short kPollHangupOnly = 0;
inline constexpr short kPollWritable = POLLWRNORM;
inline constexpr short kPollGotData = POLLRDNORM;
inline constexpr short kPollGotHangup = POLLHUP | POLLERR | POLLNVAL;

// Windows Sockets 2.2; the library counts starts and stops, so every owner starts and stops its own.
inline bool startSocketLibrary() {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
inline void stopSocketLibrary() { ::WSACleanup(); }

inline int lastError() { return ::WSAGetLastError(); }
inline bool interrupted(int error) { return error == WSAEINTR; }
inline bool wouldBlock(int error) { return error == WSAEWOULDBLOCK; }
inline bool connectionReset(int error) { return error == WSAECONNRESET || error == WSAECONNABORTED; }

inline void closeSocket(int sock) { ::closesocket(static_cast<SOCKET>(sock)); }
// Sockets are not inherited by child processes unless a handle is marked so.
inline int openStreamSocket(bool nonBlocking) {
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return -1;
    u_long on = 1;
    if (nonBlocking && ::ioctlsocket(s, FIONBIO, &on) != 0) {
        ::closesocket(s);
        return -1;
    }
    return static_cast<int>(s);
}
// No other socket may bind the port while the listener holds it, whatever options that one sets.
inline void setListenerBindRule(int sock) {
    const BOOL yes = TRUE;
    ::setsockopt(static_cast<SOCKET>(sock), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
}
// An accepted socket inherits the listener's non-blocking mode, which is set again to be sure.
inline int acceptNonBlocking(int listener, sockaddr* peer, SocketLength* size) {
    const SOCKET s = ::accept(static_cast<SOCKET>(listener), peer, size);
    if (s == INVALID_SOCKET) return -1;
    u_long on = 1;
    if (::ioctlsocket(s, FIONBIO, &on) != 0) {
        ::closesocket(s);
        return -1;
    }
    return static_cast<int>(s);
}
inline long receiveBytes(int sock, char* buffer, std::size_t n) {
    return ::recv(static_cast<SOCKET>(sock), buffer, static_cast<int>(n > INT_MAX ? INT_MAX : n), 0);
}
// Windows raises no signal on a closed connection.
inline long sendBytes(int sock, const char* buffer, std::size_t n) {
    return ::send(static_cast<SOCKET>(sock), buffer, static_cast<int>(n > INT_MAX ? INT_MAX : n), 0);
}
inline int pollSockets(PollEntry* entries, std::size_t count, int timeoutMs) {
    return ::WSAPoll(entries, static_cast<ULONG>(count), timeoutMs);
}
inline PollEntry pollEntry(int sock, short events) { return PollEntry{static_cast<SOCKET>(sock), events, 0}; }

}  // namespace ZD::Net::sys
