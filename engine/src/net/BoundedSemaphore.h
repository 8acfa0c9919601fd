// A counting semaphore with a ceiling: a release that would pass the maximum is dropped. The bridge
// counts queued outgoing packets with it; every wake drains the whole send queue, so a dropped release
// loses nothing.
// (std::counting_semaphore makes a release past its maximum undefined.) Safe to call from any thread;
// its own mutex guards the count.
#pragma once

#include <chrono>

#include "CondVar.h"
#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace ZD::Net {

class BoundedSemaphore {
public:
    BoundedSemaphore(int initial, int maximum);
    BoundedSemaphore(const BoundedSemaphore&) = delete;
    BoundedSemaphore& operator=(const BoundedSemaphore&) = delete;

    // Raises the count by one unless it is at the maximum; false when the release was dropped.
    bool release();
    // Takes one count, waiting as long as it takes.
    void acquire();
    // Takes one count, waiting up to `timeout` for one; false on time-out.
    bool tryAcquireFor(std::chrono::milliseconds timeout);
    // Back to zero (a fresh start of the bridge).
    void reset();

private:
    Mutex m_mutex;
    CondVar m_available;
    int m_count GUARDED_BY(m_mutex);
    const int m_maximum;
};

}  // namespace ZD::Net
