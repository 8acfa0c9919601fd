// The lock interface shared by the engine and the program.
// Implementations say for themselves whether they are re-entrant; every caller pairs each successful
// lock/timedLock/tryLock with exactly one unlock on the same thread.
#pragma once

class AbstractLock {
public:
    virtual ~AbstractLock() = default;
    virtual void lock() = 0;
    // Tries to take the lock until `milliseconds` have passed on the millisecond clock; true when taken.
    virtual bool timedLock(int milliseconds) = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;
};

// Holds an AbstractLock for the lifetime of a scope.
class ScopedLock {
public:
    explicit ScopedLock(AbstractLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~ScopedLock() { m_lock.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    AbstractLock& m_lock;
};
