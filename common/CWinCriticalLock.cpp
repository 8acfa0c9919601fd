/*
 * Wraps a recursive mutex and builds the timed wait from repeated tries measured on the
 * replaceable norr clock.
 */
#include "CWinCriticalLock.h"

#include <chrono>
#include <thread>

#include "Clock.h"

CWinCriticalLock::CWinCriticalLock(int spinCount) : m_spinCount(spinCount) {}

CWinCriticalLock::~CWinCriticalLock() = default;

void CWinCriticalLock::lock() { m_mutex.lock(); }

bool CWinCriticalLock::timedLock(int milliseconds) {
    const std::uint32_t start = norr::tickCount();
    while (!m_mutex.try_lock()) {
        // Checked only after a failed try, so a limit of 0 still tries once.
        if (norr::elapsedSince(start) >= milliseconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool CWinCriticalLock::tryLock() { return m_mutex.try_lock(); }

void CWinCriticalLock::unlock() { m_mutex.unlock(); }
