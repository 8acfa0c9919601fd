// The web server's open connections and their bounds: at most `maxConnections` in all and
// `maxPerAddress` from one client address, each of which must have sent its whole request within
// `requestLimitMs` of connecting, however slowly it trickles the bytes in.
//
// A connection is idle until its request is complete. When one more comes than the bounds allow, the
// oldest idle connection (of that address, or of all) is dropped to make room, the newcomer itself when
// it is the only idle one: a crowd of silent or trickling clients can hold the server's slots only until
// somebody with a real request arrives, instead of keeping that somebody out. Dropping shuts the socket
// down (both ways); the library then sees the end and closes it on its own thread, telling closed().
// libmicrohttpd refuses a connection beyond its own limits outright, so its limits are set above these
// as a backstop for connections dropped but not yet closed.
//
// Threads: opened, requestComplete and closed on the server's poll thread; sweep on its keeper thread.
// m_mutex guards every member; a socket is shut down only under it and only before closed() forgot it,
// which the library calls before it closes the descriptor, so a descriptor number reused by a later
// connection is never shut by mistake.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace norr::gui {

class HttpConnections {
public:
    struct Limits {
        int maxConnections = 256;
        int maxPerAddress = 64;
        int requestLimitMs = 4000;
    };

    explicit HttpConnections(Limits limits) : m_limits(limits) {}

    // A new connection; returns its id. Drops the oldest idle connections beyond the bounds.
    std::uint64_t opened(int fd, const std::string& address) EXCLUDES(m_mutex);
    // Its request arrived whole: it is no longer idle and no request deadline applies.
    void requestComplete(std::uint64_t id) EXCLUDES(m_mutex);
    void closed(std::uint64_t id) EXCLUDES(m_mutex);
    // Drops the connections past their request deadline. Returns whether any connection is still
    // idle (so another sweep is due).
    bool sweep() EXCLUDES(m_mutex);

private:
    struct Entry {
        int fd = -1;
        std::string address;
        std::uint32_t since = 0;  // norr::tickCount() at the connect
        bool complete = false;
        bool dropped = false;
    };
    // Shuts the oldest idle live connection (of `address`, or of all when empty) down.
    bool dropOldestIdle(const std::string& address) REQUIRES(m_mutex);
    void drop(Entry& entry) REQUIRES(m_mutex);

    const Limits m_limits;
    Mutex m_mutex;
    std::map<std::uint64_t, Entry> m_entries GUARDED_BY(m_mutex);  // by id: oldest first
    std::map<std::string, int> m_live GUARDED_BY(m_mutex);          // not dropped, per address
    int m_liveTotal GUARDED_BY(m_mutex) = 0;
    std::uint64_t m_nextId GUARDED_BY(m_mutex) = 1;
};

}  // namespace norr::gui
