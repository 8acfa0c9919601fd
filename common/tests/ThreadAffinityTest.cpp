#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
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

// The notify comes only once the waiter is asleep in wait() (it set `asleep` holding the mutex, which
// it gives up only there), so nothing but the notify can wake it. The wake is awaited for a bounded
// time: a lost notify fails the test rather than hanging it, and the waiter left asleep then keeps the
// shared state alive on its own.
TEST(CondVar, NotifyWakesAWaiterThatSeesTheChange) {
    struct Shared {
        Mutex mutex;
        CondVar condition;
        bool asleep = false;
        bool ready = false;
    };
    const auto shared = std::make_shared<Shared>();
    std::promise<bool> woke;
    std::future<bool> wake = woke.get_future();
    std::thread waiter([shared, woke = std::move(woke)]() mutable {
        MutexLock hold(shared->mutex);
        shared->asleep = true;
        while (!shared->ready) shared->condition.wait(shared->mutex);
        woke.set_value(shared->ready);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool notified = false;
    while (!notified && std::chrono::steady_clock::now() < deadline) {
        if (shared->mutex.tryLock()) {
            if (shared->asleep) {
                shared->ready = true;
                shared->condition.notifyOne();
                notified = true;
            }
            shared->mutex.unlock();
        }
        std::this_thread::yield();
    }
    const bool woken = notified && wake.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!woken) {
        waiter.detach();
        FAIL() << (notified ? "the notified waiter did not wake" : "the waiter never gave up the mutex in wait()");
    }
    waiter.join();
    EXPECT_TRUE(wake.get());
}
