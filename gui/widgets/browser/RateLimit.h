// A sliding-window limit: at most `count` events within any `windowMs` milliseconds of the clock seam.
// A position's browser uses it so that a page re-creating its game object cannot have the program swap
// it (write the movie file, play another movie) without end.
//
// Threads: the thread that owns it (the GUI thread for a position's browser); no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace norr::gui {

class RateLimit {
public:
    RateLimit(int count, std::uint32_t windowMs);

    // True, and the event counted, when fewer than `count` events were allowed within the last
    // `windowMs`; false (nothing counted) otherwise.
    bool allow();

private:
    const std::size_t m_count;
    const std::uint32_t m_windowMs;
    std::deque<std::uint32_t> m_allowed;  // tick counts of the allowed events in the window, oldest first
};

}  // namespace norr::gui
