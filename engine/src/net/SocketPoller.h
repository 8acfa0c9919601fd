// The wait over the watched sockets, behind a small interface so the back end (poll here) can change
// without touching the bridge. wait() is called by the network thread only; wake() from any thread.
#pragma once

#include <memory>
#include <vector>

namespace ZD::Net {

class SocketPoller {
public:
    struct Watch {
        int fd;
        bool acceptOrRead;  // false: only a hang-up or error is of interest
    };
    struct Ready {
        std::size_t index;  // into the watched list given to wait()
        bool readable;      // data to read, or a connection to accept
        bool hangup;        // the peer closed, or the socket failed
    };

    virtual ~SocketPoller() = default;
    // Waits up to timeoutMs (-1: without limit) for an event on `watches` or a wake(); returns the ready
    // entries in the order of `watches` (possibly none). A wake() that comes while no wait is under way
    // ends the next wait at once, so none is lost.
    virtual std::vector<Ready> wait(const std::vector<Watch>& watches, int timeoutMs) = 0;
    // Ends the current or next wait early.
    virtual void wake() = 0;
};

// The poll(2) back end.
std::unique_ptr<SocketPoller> makePollSocketPoller();

}  // namespace ZD::Net
