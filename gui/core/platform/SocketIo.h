// The few socket calls the web server makes around its HTTP library: the listening socket (made here so
// that its options are ours), the port it got, a client's numeric address, and the shutdown that drops
// a connection the library still holds. Plain wrappers of the system's calls.
//
// Threads: any thread.
#pragma once

#include <string>

struct sockaddr;

namespace norr::gui {

// A listening socket on `host` (a numeric address or a name) and `port` (0: any free port), non-blocking
// and closed on exec; -1 when it cannot bind. The address may be reused at once after a restart
// (SO_REUSEADDR), but no second listener may share the port (no SO_REUSEPORT).
int openListener(const std::string& host, int port);
// The port a bound socket has; -1 on an error.
int boundPort(int fd);
// "127.0.0.1", "::1"; empty for another family.
std::string numericAddress(const sockaddr* address);
// Shuts both directions (the descriptor stays open for its owner to close).
void shutdownSocket(int fd);
void closeSocket(int fd);

}  // namespace norr::gui
