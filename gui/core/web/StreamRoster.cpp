/*
 * Keeps the open streams in opening order, so the first match of a search is also the oldest. open
 * makes room under each of the three limits and then appends the new stream; the caller learns
 * from `closed` which streams have lost their place.
 */
#include "web/StreamRoster.h"

#include <algorithm>

namespace norr::gui {

template <typename Counts>
void StreamRoster::makeRoom(std::size_t limit, Counts counts, std::vector<std::uint64_t>& closed) {
    const auto held = static_cast<std::size_t>(std::count_if(m_streams.begin(), m_streams.end(), counts));
    // A limit of 0 counts as 1, so past this line at least one stream matches and `oldest` can be
    // dereferenced.
    if (held < std::max<std::size_t>(limit, 1)) return;
    const auto oldest = std::find_if(m_streams.begin(), m_streams.end(), counts);
    closed.push_back(oldest->id);
    m_streams.erase(oldest);
}

std::uint64_t StreamRoster::open(const std::string& holder, const std::string& address,
                                 std::vector<std::uint64_t>& closed) {
    // The narrowest limit goes first: a stream dropped here no longer counts in the two checks
    // below, which may then drop nothing.
    makeRoom(m_limits.perHolder, [&](const Stream& s) { return s.holder == holder; }, closed);
    makeRoom(m_limits.perAddress, [&](const Stream& s) { return s.address == address; }, closed);
    makeRoom(m_limits.total, [](const Stream&) { return true; }, closed);
    const std::uint64_t id = m_nextId++;
    m_streams.push_back({id, holder, address});
    return id;
}

void StreamRoster::close(std::uint64_t id) {
    m_streams.erase(std::remove_if(m_streams.begin(), m_streams.end(), [id](const Stream& s) { return s.id == id; }),
                    m_streams.end());
}

bool StreamRoster::holds(std::uint64_t id) const {
    return std::any_of(m_streams.begin(), m_streams.end(), [id](const Stream& s) { return s.id == id; });
}

}  // namespace norr::gui
