#include "Trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ZDEng {

namespace {

// The host's decision: -1 none yet, else 0 or 1.
std::atomic<int> g_hostChoice{-1};

// The default sink: stderr when the host turned the trace on, or, without a word from the host, when
// NORRWISP_TRACE=1 (read once); nothing otherwise.
class DefaultSink : public TraceSink {
public:
    DefaultSink() {
        const char* value = std::getenv("NORRWISP_TRACE");
        m_requested = value != nullptr && std::strcmp(value, "1") == 0;
    }
    void write(std::string_view line) override {
        const int choice = g_hostChoice.load();
        if (choice < 0 ? !m_requested : choice == 0) return;
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }

private:
    bool m_requested = false;
};

std::atomic<TraceSink*> g_sink{nullptr};
std::mutex g_writeMutex;  // keeps lines from different threads whole

}  // namespace

void trace(std::string_view line) {
    // Built on the first call, so a later change of the environment variable has no effect.
    static DefaultSink defaultSink;
    std::lock_guard<std::mutex> guard(g_writeMutex);
    TraceSink* sink = g_sink.load();
    (sink != nullptr ? *sink : static_cast<TraceSink&>(defaultSink)).write(line);
}

void setTraceEnabled(bool enabled) { g_hostChoice.store(enabled ? 1 : 0); }

// Waits for a write in progress, so the old sink is no longer in use once this returns.
void setTraceSink(TraceSink* sink) {
    std::lock_guard<std::mutex> guard(g_writeMutex);
    g_sink.store(sink);
}

}  // namespace ZDEng
