/*
 * Keeps one channel's messages in a deque and decides when the front one may go. The front entry
 * stays in place while its request runs, so a retry keeps its turn ahead of later messages. Each
 * takeDue that gives a message must be answered by delivered or failed before the next can be
 * taken; without a message on its way, both change nothing.
 */
#include "notify/SendQueue.h"

#include <algorithm>

#include "Clock.h"

namespace norr::gui {

bool SendQueue::push(const NotifyMessage& message) {
    bool dropped = false;
    if (waiting() >= std::max(1, m_timing.queueLimit)) {
        // Index 0 is spared while its request runs, because delivered and failed act on the front
        // entry.
        m_entries.erase(m_entries.begin() + (m_inFlight ? 1 : 0));
        ++m_dropped;
        dropped = true;
    }
    m_entries.push_back({message, 0, m_timing.attempts, 0});
    return dropped;
}

void SendQueue::forgetOldRequests() const {
    while (!m_requests.empty() && norr::elapsedSince(m_requests.front()) >= m_timing.rateWindowMs) {
        m_requests.pop_front();
    }
}

std::optional<std::int32_t> SendQueue::msUntilDue() const {
    if (m_inFlight || m_entries.empty()) {
        return std::nullopt;
    }
    std::int32_t wait = 0;
    const Entry& first = m_entries.front();
    if (first.tries > 0) {
        // As a signed difference, a pause already over comes out negative and leaves the wait at
        // 0.
        wait = std::max(wait, static_cast<std::int32_t>(first.notBefore - norr::tickCount()));
    }
    forgetOldRequests();
    if (static_cast<int>(m_requests.size()) >= std::max(1, m_timing.ratePerWindow)) {
        wait = std::max(wait, m_timing.rateWindowMs - norr::elapsedSince(m_requests.front()));
    }
    return wait;
}

std::optional<NotifyMessage> SendQueue::takeDue() {
    const std::optional<std::int32_t> wait = msUntilDue();
    if (!wait || *wait > 0) {
        return std::nullopt;
    }
    m_inFlight = true;
    m_requests.push_back(norr::tickCount());
    Entry& first = m_entries.front();
    ++first.tries;
    return first.message;
}

void SendQueue::delivered() {
    if (m_inFlight) {
        m_inFlight = false;
        m_entries.pop_front();
    }
}

bool SendQueue::failed(const FailedTry& outcome) {
    if (!m_inFlight) {
        return false;
    }
    m_inFlight = false;
    Entry& first = m_entries.front();
    if (outcome.timedOut) {
        // A timeout on try 1 of 5 gives min(5, 2) = 2.
        first.triesAllowed = std::min(first.triesAllowed, first.tries + 1);
    }
    if (!outcome.retriable || first.tries >= first.triesAllowed) {
        m_entries.pop_front();
        return false;
    }
    std::int64_t pause = std::max(1, m_timing.retryFirstMs);
    // With 5000 ms, failed tries 1 to 4 give 5000, 10000, 20000 and 40000.
    for (int i = 1; i < first.tries && pause < (1LL << 30); ++i) {
        pause *= 2;
    }
    // Tick counts wrap after 49 days: a wait asked for is kept well inside that.
    pause = std::clamp<std::int64_t>(std::max(pause, outcome.waitMs), 1, 1LL << 30);
    first.notBefore = norr::tickCount() + static_cast<std::uint32_t>(pause);
    return true;
}

}  // namespace norr::gui
