// The engine's developer trace: diagnostic lines for whoever runs the program under a terminal. Silent
// by default; written to stderr when the environment variable NORRWISP_TRACE is "1", unless the host
// decided otherwise (setTraceEnabled, from ZDEngine::setTraceEnabled: the program follows its logging
// rules for norrwisp.engine). A line never carries a frame body, a password or a key. Safe to call
// from any thread.
#pragma once

#include <string_view>

namespace ZDEng {

// Where trace lines go. Tests install one to see the lines.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void write(std::string_view line) = 0;
};

// Writes one line as given (callers end it with "\r\n" where the line is meant to carry one).
void trace(std::string_view line);

// The host's decision for the default sink, which wins over NORRWISP_TRACE from then on.
void setTraceEnabled(bool enabled);

// Installs a sink for the whole process (not owned); null returns to the default. Meant for test set-up.
void setTraceSink(TraceSink* sink);

// Installs a sink for the lifetime of a scope.
class ScopedTraceSink {
public:
    explicit ScopedTraceSink(TraceSink& sink) { setTraceSink(&sink); }
    ~ScopedTraceSink() { setTraceSink(nullptr); }
    ScopedTraceSink(const ScopedTraceSink&) = delete;
    ScopedTraceSink& operator=(const ScopedTraceSink&) = delete;
};

}  // namespace ZDEng
