// The pacing of a position's movie requests ([plan] pace_max_s): each request may go to the page a
// random 0..max milliseconds after it was queued, never before the request queued before it, so the
// order is kept and no request waits longer than max. The program's own calls (the class-path reply)
// are not put off, only kept behind the requests before them.
//
// Threads: whoever holds the lock of the queue it paces (PositionState's movie-call lock); not locked
// itself.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace norr::gui {

class MovieCallPacer {
public:
    MovieCallPacer(std::uint32_t maxMs, std::uint32_t seed) : m_maxMs(maxMs), m_random(seed) {}

    // The tick count at which a call queued at `now` may run: for a request a draw from
    // [max(now, the last call's), now + max], for another call max(now, the last call's).
    std::uint32_t releaseAt(std::uint32_t now, bool request);

private:
    const std::uint32_t m_maxMs;
    std::mt19937 m_random;
    std::optional<std::uint32_t> m_last;
};

}  // namespace norr::gui
