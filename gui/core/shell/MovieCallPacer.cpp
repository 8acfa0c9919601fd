#include "shell/MovieCallPacer.h"

namespace norr::gui {

std::uint32_t MovieCallPacer::releaseAt(std::uint32_t now, bool request) {
    // Tick counts wrap: compare them only through signed differences.
    std::uint32_t earliest = now;
    if (m_last && static_cast<std::int32_t>(*m_last - now) > 0) {
        earliest = *m_last;
    }
    std::uint32_t release = earliest;
    if (request) {
        const std::uint32_t room = now + m_maxMs - earliest;  // the last call never lies beyond now + max
        release = earliest + std::uniform_int_distribution<std::uint32_t>(0, room)(m_random);
    }
    m_last = release;
    return release;
}

}  // namespace norr::gui
