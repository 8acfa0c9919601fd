// The chat commands' rate limit: at most `perWindow` commands in any `windowMs` (by default 5 a minute,
// over both chat channels together). A command beyond it is not run; the first one refused in a run of
// refusals is answered once ("命令太多，请稍后再试") and logged once, the others are dropped silently, so
// a flood costs at most one answer more than the limit.
//
// Time comes from the monotonic clock seam (norr::tickCount).
//
// Threads: the chat poller's thread; no lock.
#pragma once

#include <cstdint>
#include <deque>

namespace norr::gui {

class CommandRateLimit {
public:
    enum class Verdict { Run, RefuseAndSay, Drop };
    static constexpr int kPerWindow = 5;
    static constexpr int kWindowMs = 60000;

    explicit CommandRateLimit(int perWindow = kPerWindow, int windowMs = kWindowMs)
        : m_perWindow(perWindow), m_windowMs(windowMs) {}

    // Counts a command that came now and says what to do with it.
    Verdict admit();

private:
    const int m_perWindow;
    const int m_windowMs;
    std::deque<std::uint32_t> m_runs;  // when the commands run within the window came
    bool m_refusing = false;           // the current run of refusals was answered already
};

}  // namespace norr::gui
