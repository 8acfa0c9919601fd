#include "BoundedSemaphore.h"

namespace ZD::Net {

BoundedSemaphore::BoundedSemaphore(int initial, int maximum) : m_count(initial), m_maximum(maximum) {}

bool BoundedSemaphore::release() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_count >= m_maximum) return false;
        ++m_count;
    }
    m_available.notify_one();
    return true;
}

void BoundedSemaphore::acquire() {
    std::unique_lock<std::mutex> guard(m_mutex);
    m_available.wait(guard, [this] { return m_count > 0; });
    --m_count;
}

bool BoundedSemaphore::tryAcquireFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_mutex);
    if (!m_available.wait_for(guard, timeout, [this] { return m_count > 0; })) return false;
    --m_count;
    return true;
}

void BoundedSemaphore::reset() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_count = 0;
}

}  // namespace ZD::Net
