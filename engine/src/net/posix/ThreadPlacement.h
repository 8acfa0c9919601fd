// Where a thread runs: the CPU it is on, and keeping it on one CPU for a while. The bridge's dispatch
// thread uses it to run where the network thread runs while the link is quiet (CActiveBridge.cpp).
// win/ThreadPlacement.h gives the same calls for Windows; the build puts one of the two folders on the
// include path.
//
// Threads: currentCpu on any thread. A ThreadPlacement is made, used and dropped by the one thread it
// places.
#pragma once

#include <pthread.h>
#include <sched.h>

namespace ZD::Net::sys {

// The CPU the calling thread runs on, or -1 when the system does not say.
inline int currentCpu() { return sched_getcpu(); }

class ThreadPlacement {
public:
    // Remembers the CPUs the calling thread may run on.
    ThreadPlacement() { m_known = pthread_getaffinity_np(pthread_self(), sizeof m_allowed, &m_allowed) == 0; }

    // Keeps the calling thread on `cpu` alone; false (and nothing changed) when that is not one of its
    // CPUs or the system refuses.
    bool keepOn(int cpu) {
        if (!m_known || cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &m_allowed)) return false;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    // Lets the calling thread run on every CPU it had again.
    void release() {
        if (m_known) pthread_setaffinity_np(pthread_self(), sizeof m_allowed, &m_allowed);
    }

private:
    cpu_set_t m_allowed;
    bool m_known = false;
};

}  // namespace ZD::Net::sys
