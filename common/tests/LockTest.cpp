/*
 * Shows both sides of the lock: the holding thread may take it again through lock, tryLock or
 * timedLock, while other threads stay out until each take has been matched by an unlock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CWinCriticalLock.h"

TEST(CWinCriticalLock, IsReentrantOnOneThread) {
    CWinCriticalLock lock;
    lock.lock();
    EXPECT_TRUE(lock.tryLock());
    EXPECT_TRUE(lock.timedLock(0));
    lock.unlock();
    lock.unlock();
    lock.unlock();
    EXPECT_EQ(lock.spinCount(), 4000);
}

TEST(CWinCriticalLock, OtherThreadsWaitUntilEveryTakeIsReleased) {
    CWinCriticalLock lock;
    lock.lock();
    lock.lock();
    bool tried = true;
    std::thread([&] { tried = lock.tryLock(); }).join();
    EXPECT_FALSE(tried);
    bool timed = true;
    std::thread([&] { timed = lock.timedLock(20); }).join();
    EXPECT_FALSE(timed);
    lock.unlock();
    // Two takes less one unlock leave one, so this try must fail.
    std::thread([&] { tried = lock.tryLock(); if (tried) lock.unlock(); }).join();
    EXPECT_FALSE(tried);
    lock.unlock();
    std::thread([&] { timed = lock.timedLock(20); if (timed) lock.unlock(); }).join();
    EXPECT_TRUE(timed);
}
