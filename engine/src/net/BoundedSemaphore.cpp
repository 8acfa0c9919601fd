/*
 * Acquirers sleep on one condition variable until the mutex-guarded count is positive, and each
 * accepted release wakes at most one.
 */
#include "BoundedSemaphore.h"

namespace ZD::Net {

BoundedSemaphore::BoundedSemaphore(int initial, int maximum) : m_count(initial), m_maximum(maximum) {}

bool BoundedSemaphore::release() {
    {
        MutexLock guard(m_mutex);
        if (m_count >= m_maximum) return false;
        ++m_count;
    }
    m_available.notifyOne();
    return true;
}

void BoundedSemaphore::acquire() {
    MutexLock guard(m_mutex);
    while (m_count <= 0) m_available.wait(m_mutex);
    --m_count;
}

bool BoundedSemaphore::tryAcquireFor(std::chrono::milliseconds timeout) {
    // Fixed once, so a wake-up that finds the count already taken does not restart the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MutexLock guard(m_mutex);
    while (m_count <= 0) {
        if (!m_available.waitUntil(m_mutex, deadline)) break;
    }
    // Decided by the count, so a release arriving just as time runs out is still taken.
    if (m_count <= 0) return false;
    --m_count;
    return true;
}

void BoundedSemaphore::reset() {
    MutexLock guard(m_mutex);
    m_count = 0;
}

}  // namespace ZD::Net
