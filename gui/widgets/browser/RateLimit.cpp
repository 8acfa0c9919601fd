#include "browser/RateLimit.h"

#include "Clock.h"

namespace norr::gui {

RateLimit::RateLimit(int count, std::uint32_t windowMs)
    : m_count(static_cast<std::size_t>(count > 0 ? count : 0)), m_windowMs(windowMs) {}

bool RateLimit::allow() {
    const std::uint32_t now = norr::tickCount();
    // Unsigned ages, so an event from beyond the signed range (24.8 days) still counts as old; past the
    // counter's wrap (49.7 days) one may look new again, which delays the next event by one window.
    while (!m_allowed.empty() && now - m_allowed.front() >= m_windowMs) {
        m_allowed.pop_front();
    }
    if (m_allowed.size() >= m_count) {
        return false;
    }
    m_allowed.push_back(now);
    return true;
}

}  // namespace norr::gui
