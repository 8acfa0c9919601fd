// The link benchmark's calls that differ by platform (link_load_posix.cpp, link_load_win.cpp): the
// process's resident memory and CPU time, a connection's no-delay switch, and the plain readers' wait
// over their sockets (epoll on Linux, WSAPoll on Windows). The sockets themselves go through the
// engine's SocketSystem.h. Called on the benchmark's main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace LinkLoadPlatform {

// The process's resident set in KiB (its working set on Windows).
long residentKib();
// The CPU time of all the process's threads so far, in seconds.
double cpuSeconds();
// Switches Nagle's delay off on a connected socket.
void setNoDelay(int sock);

// Waits until some of the given sockets have data to read.
class ReadableWait {
public:
    explicit ReadableWait(const std::vector<int>& socks);
    ~ReadableWait();
    ReadableWait(const ReadableWait&) = delete;
    ReadableWait& operator=(const ReadableWait&) = delete;
    // Waits up to timeoutMs; `ready` gets the indexes (into the sockets given) of those readable.
    void wait(int timeoutMs, std::vector<std::size_t>& ready);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace LinkLoadPlatform
