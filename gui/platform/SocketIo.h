// The few socket calls the web server's connections make (WebConnectionStream): wait until a socket can
// be read or written, read and write what is there, the two ends' addresses, and the close. Plain
// wrappers of the system's calls with EINTR retried; a write never raises SIGPIPE.
//
// Threads: any thread; one socket is used by one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace norr::gui {

enum class SocketWait { Ready, TimedOut, Failed };

// Waits up to `timeoutMs` (0: only looks) until `fd` can be read (or written).
SocketWait waitForSocket(int fd, bool forWriting, int timeoutMs);
// recv/send once; -1 on an error, 0 from recv at the peer's end.
ssize_t receiveFromSocket(int fd, char* buffer, std::size_t size);
ssize_t sendToSocket(int fd, const char* data, std::size_t size);
// False once the peer closed its end (and nothing is left to read).
bool socketPeerOpen(int fd);
// The address and port of the socket's own end (`peer` false) or of the other end.
void socketAddress(int fd, bool peer, std::string& ip, int& port);
// A listening socket's options: the address may be reused at once after a restart (SO_REUSEADDR), but
// no second listener may share the port (no SO_REUSEPORT).
void setListenerOptions(int fd);
// Shuts both directions and closes the descriptor.
void closeSocket(int fd);

}  // namespace norr::gui
