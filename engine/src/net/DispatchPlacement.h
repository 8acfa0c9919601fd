// Where the bridge's dispatch thread runs. A frame on a quiet link finds both of the link's threads
// asleep, and waking a thread on a sleeping CPU is most of what the frame waits (tens of microseconds on
// a virtual machine); a thread woken onto the CPU of the thread that wakes it starts as soon as that one
// goes back to sleep. So:
//   - a batch the dispatch thread slept at least kQuietWait for (a quiet link) keeps it to the CPU the
//     network thread last woke on;
//   - a batch that was there at once, or after a shorter wait (a busy link), lets it use every CPU again,
//     so the two threads work side by side;
//   - a batch whose wake-up came more than kLateWake after the network thread's hand-over while the
//     thread was kept (its CPU was busy with other work, which a kept thread cannot leave) lets it use
//     every CPU, and nothing keeps it for kPause.
// Dispatch thread only (it makes, uses and drops its placement).
#pragma once

#include <chrono>

#include "ThreadPlacement.h"

namespace ZD::Net {

class DispatchPlacement {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kQuietWait = std::chrono::microseconds(200);
    static constexpr auto kLateWake = std::chrono::microseconds(100);
    static constexpr auto kPause = std::chrono::milliseconds(250);

    DispatchPlacement() = default;
    DispatchPlacement(const DispatchPlacement&) = delete;
    DispatchPlacement& operator=(const DispatchPlacement&) = delete;
    ~DispatchPlacement();

    // After the thread has taken a batch at `now`: it began to wait at `waitFrom`, and `waited` whether
    // it found nothing then; `wokenAt` is the time of the latest hand-over that woke it, `networkCpu` the
    // CPU the network thread last woke on (-1: not known).
    void tookBatch(Clock::time_point now, Clock::time_point waitFrom, bool waited, Clock::time_point wokenAt,
                   int networkCpu);
    // The CPU the thread is kept on; -1 when it may use every CPU.
    int keptOn() const { return m_keptOn; }

private:
    void release();

    sys::ThreadPlacement m_placement;
    int m_keptOn = -1;
    Clock::time_point m_pausedUntil{};
};

}  // namespace ZD::Net
