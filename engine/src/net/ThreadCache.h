// What one thread keeps from one call to the next so the link's hot paths allocate little: the body
// parsers (whose JSON reader also reads host commands), the parsed bodies of packets gone on that
// thread, one per packet code, for the next parse of that code to reuse, and a text buffer for debug
// lines.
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
    // Parsed bodies kept for reuse, at most one per packet code and this many in all. By code, because
    // bodies of one code share their shape, and a parse into a value of the same shape only refills it
    // (a mixed stream of replies taken last-in-first-out would hand each body the previous one's shape).
    static constexpr std::size_t kSpareValues = 16;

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
    // A parsed body to parse a body of packet code `code` into: the spare one of that code, or a new one.
    std::unique_ptr<Json::Value> takeSpare(int code);
    // Keeps a parsed body of packet code `code` for reuse, unless one of that code is kept already; when
    // kSpareValues codes are kept, it takes the place of the one kept longest.
    void keepSpare(int code, std::unique_ptr<Json::Value> value);
    // A buffer that keeps its capacity; what it holds is the caller's until its next use on this thread.
    std::string& text() { return m_text; }

private:
    std::unique_ptr<BodyParsers> m_bodyParsers;
    struct Spare {
        int code;
        std::unique_ptr<Json::Value> value;
    };
    std::vector<Spare> m_spares;  // by code, each code once; a few, so a scan finds one
    std::size_t m_nextReplaced = 0;  // the place a new code takes when every place is in use
    std::string m_text;
};

}  // namespace ZD::Net
