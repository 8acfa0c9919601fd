// A re-entrant lock: the thread that holds it may take it again and releases it as often as it took it.
// Safe to call from any thread. The spin count is kept for callers that name it; a futex-backed mutex
// already spins briefly before it sleeps. Clang's lock analysis sees it as a plain lock (it knows no
// re-entrancy): code that may already hold it takes it again without an EXCLUDES annotation.
#pragma once

#include <mutex>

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

private:
    std::recursive_mutex m_mutex;
    int m_spinCount;
};
