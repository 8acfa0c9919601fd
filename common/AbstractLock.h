// The lock interface shared by the engine and the program.
// Implementations say for themselves whether they are re-entrant; every caller pairs each successful
// lock/timedLock/tryLock with exactly one unlock on the same thread. The annotations let clang check
// that members marked GUARDED_BY a lock are touched only while it is held (see ThreadAnnotations.h).
#pragma once

#include "ThreadAnnotations.h"

class CAPABILITY("mutex") AbstractLock {
public:
    virtual ~AbstractLock() = default;
    virtual void lock() ACQUIRE() = 0;
    // Tries to take the lock until `milliseconds` have passed on the millisecond clock; true when taken.
    virtual bool timedLock(int milliseconds) TRY_ACQUIRE(true) = 0;
    virtual bool tryLock() TRY_ACQUIRE(true) = 0;
    virtual void unlock() RELEASE() = 0;
};

// Holds an AbstractLock for the lifetime of a scope.
class SCOPED_CAPABILITY ScopedLock {
public:
    explicit ScopedLock(AbstractLock& lock) ACQUIRE(lock) : m_lock(lock) { m_lock.lock(); }
    ~ScopedLock() RELEASE() { m_lock.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    AbstractLock& m_lock;
};
