// A re-entrant lock: the thread that holds it may take it again and releases it as often as it took it.
// Safe to call from any thread. On Windows it is a critical section created with its spin count
// (CWinCriticalLock_win.cpp); elsewhere a std::recursive_mutex, whose futex already spins briefly
// before it sleeps, and the spin count is only kept for callers that name it (CWinCriticalLock_posix.cpp). Clang's lock analysis sees it as a plain lock (it knows no
// re-entrancy): code that may already hold it takes it again without an EXCLUDES annotation.
#pragma once

#include <cstddef>

#include "AbstractLock.h"

class CAPABILITY("mutex") CWinCriticalLock : public AbstractLock {
public:
    explicit CWinCriticalLock(int spinCount = 4000);
    ~CWinCriticalLock() override;
    CWinCriticalLock(const CWinCriticalLock&) = delete;
    CWinCriticalLock& operator=(const CWinCriticalLock&) = delete;

    void lock() ACQUIRE() override;
    // Tries, and while that fails sleeps 5 ms and tries again until the limit has passed.
    bool timedLock(int milliseconds) TRY_ACQUIRE(true) override;
    bool tryLock() TRY_ACQUIRE(true) override;
    void unlock() RELEASE() override;

    int spinCount() const { return m_spinCount; }

    // Room for the platform's lock object, made in place by the platform's source (which checks that it
    // fits), so this header includes no system header.
    static constexpr std::size_t kStorageBytes = 64;

private:
    alignas(16) unsigned char m_storage[kStorageBytes];
    int m_spinCount;
};
