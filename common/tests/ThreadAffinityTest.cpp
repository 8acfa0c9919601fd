/*
 * Checks the threading helpers: ThreadAffinity accepts any caller while unbound and ends the
 * process when a bound object is checked from another thread, and CondVar gives the mutex back to
 * the waiter on timeout as well as on wake-up.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CondVar.h"
#include "Mutex.h"
#include "ThreadAffinity.h"

TEST(ThreadAffinity, BindsTheCallingThreadOnly) {
    ThreadAffinity affinity;
    EXPECT_FALSE(affinity.isCurrentThread());
    affinity.check("set-up");  // nothing bound: the owner's own thread may call
    affinity.bindToCurrentThread();
    EXPECT_TRUE(affinity.isCurrentThread());
    affinity.check("loop");
    bool elsewhere = true;
    std::thread([&] { elsewhere = affinity.isCurrentThread(); }).join();
    EXPECT_FALSE(elsewhere);
    affinity.unbind();
    EXPECT_FALSE(affinity.isCurrentThread());
    // After unbind another thread passes the check; with the binding still in place this call
    // would end the test process.
    std::thread([&] { affinity.check("tear-down"); }).join();
}

TEST(ThreadAffinityDeathTest, EndsTheProcessNamingTheMethodOnAnotherThread) {
    // The threadsafe style runs the death test in a freshly started copy of the test program,
    // which avoids forking while other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ThreadAffinity affinity;
    std::thread([&] { affinity.bindToCurrentThread(); }).join();
    EXPECT_DEATH(affinity.check("Bridge::readFrom"), "Bridge::readFrom called on the wrong thread");
}

TEST(CondVar, WaitUntilAPassedDeadlineReturnsAtOnceHoldingTheMutex) {
    Mutex mutex;
    CondVar condition;
    MutexLock hold(mutex);
    EXPECT_FALSE(condition.waitUntil(mutex, std::chrono::steady_clock::now()));
    bool taken = true;  // by another thread: this one still holds it
    std::thread([&] {
        taken = mutex.tryLock();
        if (taken) mutex.unlock();
    }).join();
    EXPECT_FALSE(taken);
}

TEST(CondVar, NotifyWakesAWaiterThatSeesTheChange) {
    Mutex mutex;
    CondVar condition;
    bool ready = false;
    std::thread producer([&] {
        MutexLock hold(mutex);
        ready = true;
        condition.notifyOne();
    });
    {
        // The producer may notify before this thread waits. The flag is read under the mutex, so
        // an early notify is not missed and a spurious wake-up just loops.
        MutexLock hold(mutex);
        while (!ready) condition.wait(mutex);
    }
    producer.join();
    EXPECT_TRUE(ready);
}
