/*
 * Keeps a table of open connections and two counts of the live ones, per address and in all.
 * Dropping only shuts the socket and takes the connection out of the counts; its entry stays until
 * closed() removes it.
 */
#include "web/HttpConnections.h"

#include "Clock.h"
#include "platform/SocketIo.h"

namespace norr::gui {

std::uint64_t HttpConnections::opened(int fd, const std::string& address) {
    MutexLock lock(m_mutex);
    const std::uint64_t id = m_nextId++;
    m_entries[id] = Entry{fd, address, norr::tickCount(), false, false};
    ++m_live[address];
    ++m_liveTotal;
    // The newcomer is already counted and may itself be dropped. The loop also ends when nothing
    // idle is left, so connections with complete requests can exceed the bound.
    while (m_live[address] > m_limits.maxPerAddress && dropOldestIdle(address)) {
    }
    while (m_liveTotal > m_limits.maxConnections && dropOldestIdle(std::string())) {
    }
    return id;
}

void HttpConnections::requestComplete(std::uint64_t id) {
    MutexLock lock(m_mutex);
    const auto found = m_entries.find(id);
    if (found != m_entries.end()) found->second.complete = true;
}

void HttpConnections::closed(std::uint64_t id) {
    MutexLock lock(m_mutex);
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) return;
    // A dropped connection left the counts in drop(), so counting it down again here would make
    // them too low.
    if (!found->second.dropped) {
        --m_liveTotal;
        if (--m_live[found->second.address] == 0) m_live.erase(found->second.address);
    }
    m_entries.erase(found);
}

bool HttpConnections::sweep() {
    MutexLock lock(m_mutex);
    bool idleLeft = false;
    for (auto& [id, entry] : m_entries) {
        if (entry.complete || entry.dropped) continue;
        if (norr::elapsedSince(entry.since) >= m_limits.requestLimitMs) {
            drop(entry);
        } else {
            idleLeft = true;
        }
    }
    return idleLeft;
}

bool HttpConnections::dropOldestIdle(const std::string& address) {
    // Ids only grow and the map is ordered by them, so the first match is the oldest.
    for (auto& [id, entry] : m_entries) {
        if (!entry.complete && !entry.dropped && (address.empty() || entry.address == address)) {
            drop(entry);
            return true;
        }
    }
    return false;
}

void HttpConnections::drop(Entry& entry) {
    shutdownSocket(entry.fd);
    entry.dropped = true;
    --m_liveTotal;
    if (--m_live[entry.address] == 0) m_live.erase(entry.address);
}

}  // namespace norr::gui
