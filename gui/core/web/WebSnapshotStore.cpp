/*
 * Passes the latest documents and a numbered run of events from one publishing side to many
 * readers. Publishing swaps the whole set and raises a generation count that waiting requests
 * compare; pushing an event gives it the next id, and each stream keeps its own position in those
 * ids. All waits share one condition variable, so every wake-up makes a waiter test its own
 * condition again.
 */
#include "web/WebSnapshotStore.h"

#include <chrono>

#include "Clock.h"

namespace norr::gui {
namespace {

// Waits take a fixed deadline, so wake-ups meant for others do not lengthen them.
std::chrono::steady_clock::time_point after(int ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

}  // namespace

bool WebSnapshotStore::wantedLocked() const {
    // m_requested is needed because the tick starts at 0, which could otherwise pass for a recent
    // request.
    return m_roster.size() > 0 || (m_requested && norr::elapsedSince(m_lastRequest) < kDemandWindowMs);
}

bool WebSnapshotStore::wanted() const {
    MutexLock lock(m_mutex);
    return wantedLocked();
}

void WebSnapshotStore::publish(WebDocumentSet documents) {
    {
        MutexLock lock(m_mutex);
        m_documents = std::move(documents);
        ++m_generation;
    }
    m_changed.notifyAll();
}

void WebSnapshotStore::pushEvent(const std::string& type, WebText data, int backlogPosition) {
    {
        MutexLock lock(m_mutex);
        if (backlogPosition >= 1 && backlogPosition <= kPositionCount) {
            auto& backlog = m_backlog[backlogPosition - 1];
            // Copies the pointer before the event below moves it away; the other order would store
            // a null text.
            backlog.push_back(data);
            while (backlog.size() > kBacklogLines) backlog.pop_front();
        }
        m_events.push_back({m_nextEventId++, type, std::move(data)});
        while (m_events.size() > kEventRing) m_events.pop_front();
    }
    m_changed.notifyAll();
    if (m_eventListener) m_eventListener();
}

void WebSnapshotStore::setBacklog(int position, std::deque<WebText> lines) {
    MutexLock lock(m_mutex);
    while (lines.size() > kBacklogLines) lines.pop_front();
    if (position >= 1 && position <= kPositionCount) m_backlog[position - 1] = std::move(lines);
}

bool WebSnapshotStore::noteRequest() {
    MutexLock lock(m_mutex);
    // Must be read before the request is noted, as the noting itself renews the demand; in a burst
    // after a lapse, only the first caller gets true.
    const bool lapsed = !wantedLocked();
    m_requested = true;
    m_lastRequest = norr::tickCount();
    return lapsed;
}

std::uint64_t WebSnapshotStore::generation() const {
    MutexLock lock(m_mutex);
    return m_generation;
}

// The caller has to read the generation before it asks for a publication, or one that comes
// quickly would already be counted and the wait would run to its timeout.
bool WebSnapshotStore::waitForPublication(std::uint64_t generation, int timeoutMs) {
    const auto deadline = after(timeoutMs);
    MutexLock lock(m_mutex);
    while (m_generation == generation && !m_closed) {
        if (!m_changed.waitUntil(m_mutex, deadline)) break;
    }
    return m_generation != generation;
}

WebDocumentSet WebSnapshotStore::documents() const {
    MutexLock lock(m_mutex);
    return m_documents;
}

std::uint64_t WebSnapshotStore::openStream(const std::string& holder, const std::string& address) {
    std::uint64_t id = 0;
    {
        MutexLock lock(m_mutex);
        if (m_closed) return 0;
        std::vector<std::uint64_t> closed;
        id = m_roster.open(holder, address, closed);
        if (closed.empty()) return id;
    }
    // The streams pushed out see it in their wait.
    m_changed.notifyAll();
    return id;
}

void WebSnapshotStore::closeStream(std::uint64_t id) {
    MutexLock lock(m_mutex);
    m_roster.close(id);
}

WebSnapshotStore::StreamStart WebSnapshotStore::startStream() const {
    // One lock covers backlog and next id, so a line pushed meanwhile is either in the backlog or
    // still to be read, not both and not lost.
    MutexLock lock(m_mutex);
    StreamStart start;
    start.state = m_documents.state;
    for (const auto& lines : m_backlog) {
        start.backlog.insert(start.backlog.end(), lines.begin(), lines.end());
    }
    start.nextEvent = m_nextEventId;
    return start;
}

// A timeout also returns true, with nothing added to the output.
bool WebSnapshotStore::takeEvents(std::uint64_t id, std::int64_t& nextEvent, int timeoutMs,
                                  std::vector<WebEvent>& out) {
    const auto deadline = after(timeoutMs);
    MutexLock lock(m_mutex);
    while (!m_closed && m_roster.holds(id) && nextEvent >= m_nextEventId) {
        if (!m_changed.waitUntil(m_mutex, deadline)) break;
    }
    if (m_closed || !m_roster.holds(id)) return false;
    for (const WebEvent& event : m_events) {
        if (event.id >= nextEvent) out.push_back(event);
    }
    // With nextEvent 5 and the next id 1200, the ring holds 200 to 1199: those are taken, 5 to 199
    // are skipped, and reading resumes at 1200.
    nextEvent = m_nextEventId;
    return true;
}

void WebSnapshotStore::close() {
    {
        MutexLock lock(m_mutex);
        m_closed = true;
    }
    m_changed.notifyAll();
    if (m_eventListener) m_eventListener();
}

}  // namespace norr::gui
