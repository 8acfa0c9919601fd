/*
 * Keeps the times of admitted commands in a sliding window, oldest first; refused ones are not
 * stored, so a flood does not lengthen the wait for the next free slot.
 */
#include "notify/CommandRateLimit.h"

#include "Clock.h"

namespace norr::gui {

CommandRateLimit::Verdict CommandRateLimit::admit() {
    while (!m_runs.empty() && norr::elapsedSince(m_runs.front()) >= m_windowMs) {
        m_runs.pop_front();
    }
    if (static_cast<int>(m_runs.size()) < m_perWindow) {
        m_runs.push_back(norr::tickCount());
        m_refusing = false;
        return Verdict::Run;
    }
    if (m_refusing) {
        return Verdict::Drop;
    }
    m_refusing = true;
    return Verdict::RefuseAndSay;
}

}  // namespace norr::gui
