#include "CWinCriticalLock.h"

#include <chrono>
#include <thread>

#include "Clock.h"

// The platform's lock calls (construction, lock, tryLock, unlock) are in CWinCriticalLock_<platform>.cpp.

bool CWinCriticalLock::timedLock(int milliseconds) {
    const std::uint32_t start = norr::tickCount();
    while (!tryLock()) {
        if (norr::elapsedSince(start) >= milliseconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
