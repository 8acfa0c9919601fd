// What one thread keeps from one call to the next so the link's hot paths allocate little: the body
// parsers (whose JSON reader also reads host commands), the parsed bodies of packets gone on that
// thread, for the next parse to reuse, and a text buffer for debug lines.
//
// An object owns each cache, and binds it to its thread for the thread's run: the bridge one for each of
// its threads, a benchmark or fuzz harness its own. So a cache is destroyed by its owner after its thread
// has ended, never by the runtime's thread-exit handlers, which destroy thread_local objects in an order
// that not every runtime survives (the engine has no thread_local with a destructor). Code on a thread
// with no cache bound (the host's, a test's) finds none and makes what it needs for the one call.
//
// Threads: current() on any thread; a cache is used only by the thread it is bound to, and outlives the
// binding.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace ZD::Net {

class BodyParsers;

class ThreadCache {
public:
    // Parsed bodies kept for reuse: a few at most, since the dispatch thread parses and drops one packet
    // after the other.
    static constexpr std::size_t kSpareValues = 4;

    ThreadCache();
    ~ThreadCache();
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    // The cache bound to the calling thread, or null.
    static ThreadCache* current();

    // Binds a cache to the calling thread until the binding goes (bindings nest: the one before comes
    // back).
    class Binding {
    public:
        explicit Binding(ThreadCache& cache);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        ThreadCache* m_previous;
    };

    BodyParsers& bodyParsers() { return *m_bodyParsers; }
    // A parsed body to parse into: a spare one, or a new one.
    std::unique_ptr<Json::Value> takeSpare();
    // Keeps a parsed body for reuse, or lets it go when enough are kept.
    void keepSpare(std::unique_ptr<Json::Value> value);
    // A buffer that keeps its capacity; what it holds is the caller's until its next use on this thread.
    std::string& text() { return m_text; }

private:
    std::unique_ptr<BodyParsers> m_bodyParsers;
    std::vector<std::unique_ptr<Json::Value>> m_spares;
    std::string m_text;
};

}  // namespace ZD::Net
