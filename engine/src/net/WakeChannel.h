// What ends a poller's wait from another thread: a socket-like descriptor that the poller watches for
// reading, made readable by wake() and emptied by drain(). WakeChannel_posix.cpp makes it an eventfd,
// WakeChannel_win.cpp a connected pair of loopback sockets (Windows has no eventfd, and WSAPoll waits
// on sockets only); the build picks one.
//
// Threads: wake() from any thread; readFd() and drain() on the waiting thread.
#pragma once

namespace ZD::Net {

class WakeChannel {
public:
    WakeChannel();
    ~WakeChannel();
    WakeChannel(const WakeChannel&) = delete;
    WakeChannel& operator=(const WakeChannel&) = delete;

    // The descriptor to watch for reading; -1 when it could not be made (waits then run to their end).
    int readFd() const { return m_readFd; }
    // Makes readFd() readable until the next drain(); a wake that finds it so already changes nothing.
    void wake();
    // Empties what wake() left, so the next wait sleeps again.
    void drain();

private:
    int m_readFd = -1;
    int m_writeFd = -1;  // the same as m_readFd where one descriptor does both
};

}  // namespace ZD::Net
