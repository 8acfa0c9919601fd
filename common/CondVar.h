// A condition variable for a Mutex. The waits take the mutex the caller holds (REQUIRES), release it
// while they sleep and hold it again when they return, so a caller checks its condition in a loop
// around them with the guarded members in plain sight of clang's lock analysis. Safe to call from any
// thread; notify needs no lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Mutex.h"

class CondVar {
public:
    CondVar() = default;
    CondVar(const CondVar&) = delete;
    CondVar& operator=(const CondVar&) = delete;

    // Sleeps until notified (or woken spuriously).
    void wait(Mutex& mutex) REQUIRES(mutex) {
        std::unique_lock<std::mutex> held(mutex.m_mutex, std::adopt_lock);
        m_cv.wait(held);
        held.release();  // the caller's MutexLock still owns it
    }
    // Sleeps until notified (or woken spuriously) or until `deadline`; false when the deadline passed.
    bool waitUntil(Mutex& mutex, std::chrono::steady_clock::time_point deadline) REQUIRES(mutex) {
        std::unique_lock<std::mutex> held(mutex.m_mutex, std::adopt_lock);
        const bool notified = m_cv.wait_until(held, deadline) == std::cv_status::no_timeout;
        held.release();
        return notified;
    }

    void notifyOne() { m_cv.notify_one(); }
    void notifyAll() { m_cv.notify_all(); }

private:
    std::condition_variable m_cv;
};
