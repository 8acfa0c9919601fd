/*
 * Sends each trace line to the installed sink, or to the default one when none is set. One mutex
 * covers both writing and replacing the sink, so a sink's write must not call trace or
 * setTraceSink itself.
 */
#include "Trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ZDEng {

namespace {

// The default sink: stderr when NORRWISP_TRACE=1, nothing otherwise (read once).
class DefaultSink : public TraceSink {
public:
    DefaultSink() {
        const char* value = std::getenv("NORRWISP_TRACE");
        m_enabled = value != nullptr && std::strcmp(value, "1") == 0;
    }
    void write(std::string_view line) override {
        if (!m_enabled) return;
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }

private:
    bool m_enabled = false;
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

// Waits for a write in progress, so the old sink is no longer in use once this returns.
void setTraceSink(TraceSink* sink) {
    std::lock_guard<std::mutex> guard(g_writeMutex);
    g_sink.store(sink);
}

}  // namespace ZDEng
