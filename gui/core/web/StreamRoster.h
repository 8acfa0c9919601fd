// Who holds the open event streams, and whose stream a new one pushes out. A holder is a login session,
// or a client address for a client that has no session (a bearer token, or no token on loopback); a
// holder keeps at most perHolder streams, an address at most perAddress, the server at most total. A new
// stream always gets in: at a limit it closes the oldest stream within that limit (the holder's own
// first), so a fifth tab, or streams left open by someone else, never keep the owner's newest page from
// its live data.
//
// Threads: none of its own; the snapshot store calls it under its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace norr::gui {

class StreamRoster {
public:
    struct Limits {
        std::size_t perHolder = 2;
        std::size_t perAddress = 4;
        std::size_t total = 4;
    };
    explicit StreamRoster(Limits limits) : m_limits(limits) {}

    // A new stream's id (never 0); the ids of the streams it pushes out are added to `closed`.
    std::uint64_t open(const std::string& holder, const std::string& address, std::vector<std::uint64_t>& closed);
    void close(std::uint64_t id);
    bool holds(std::uint64_t id) const;
    std::size_t size() const { return m_streams.size(); }

private:
    struct Stream {
        std::uint64_t id;
        std::string holder;
        std::string address;
    };
    // Closes the oldest stream for which `counts` holds, when `limit` of them are open.
    template <typename Counts>
    void makeRoom(std::size_t limit, Counts counts, std::vector<std::uint64_t>& closed);

    const Limits m_limits;
    std::deque<Stream> m_streams;  // oldest first
    std::uint64_t m_nextId = 1;
};

}  // namespace norr::gui
