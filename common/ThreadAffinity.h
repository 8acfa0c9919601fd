// Which thread a loop runs on, so the methods that belong to that thread can say so and check it at
// their entry (a wrong caller is a programming error: the process ends with a line naming the method).
// The loop binds it when its thread starts and unbinds it when the thread ends; while nothing is bound
// (before the thread starts, after it ended) the owner's set-up and tear-down may call those methods
// from its own thread. The check is one atomic load and a compare, cheap enough to stay on in every
// build. Safe to call from any thread.
#pragma once

#include <atomic>
#include <thread>

class ThreadAffinity {
public:
    // The calling thread is the loop's from now on.
    void bindToCurrentThread() { m_id.store(std::this_thread::get_id()); }
    // The loop's thread has ended.
    void unbind() { m_id.store(std::thread::id()); }
    // True on the bound thread only.
    bool isCurrentThread() const { return m_id.load() == std::this_thread::get_id(); }
    // Ends the process with a line on stderr naming `method` unless the caller is the bound thread or
    // no thread is bound.
    void check(const char* method) const {
        const std::thread::id bound = m_id.load();
        if (bound != std::thread::id() && bound != std::this_thread::get_id()) fail(method);
    }

private:
    [[noreturn]] static void fail(const char* method);

    std::atomic<std::thread::id> m_id{};
};
