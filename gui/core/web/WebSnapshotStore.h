// Where the GUI thread leaves the web server's documents and events for the HTTP threads: immutable
// texts behind shared pointers, swapped under one short lock, so a handler never waits for the GUI
// thread to read the model and a slow client holds nothing but its own copy of a pointer.
//
// It also keeps the demand: the GUI thread builds documents only while they are wanted, that is while
// an event stream is open or a request came within the last kDemandWindowMs. A request that finds the
// demand lapsed asks the GUI thread to publish everything once (the wake callback, a queued call) and
// waits a bounded time for it (waitForPublication).
//
// Events (log lines, alerts, the stream's state) go into a bounded ring that every open stream reads at
// its own pace; a stream that falls more than kEventRing events behind skips what it missed. Who holds
// the open streams, and which one a new stream pushes out, is the StreamRoster's.
//
// Threads: publish*/push*/wanted on the GUI thread; the rest on the HTTP threads. m_mutex guards every
// member but the event listener (set before any thread uses the store, then only read); m_changed wakes
// waitForPublication and takeEvents, the listener the streams that do not wait (called after each event
// and at close, without the lock).
#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CondVar.h"
#include "Mutex.h"
#include "PositionCount.h"
#include "ThreadAnnotations.h"
#include "web/StreamRoster.h"

namespace norr::gui {

using WebText = std::shared_ptr<const std::string>;

struct WebDocumentSet {
    WebText positions;  // GET /api/v1/positions
    std::array<WebText, kPositionCount> schedules;
    WebText alerts;
    WebText metrics;    // the model's part of /metrics (the process's lines are read at the scrape)
    WebText state;      // the event stream's `state` data
    bool engineListening = false;
};

struct WebEvent {
    std::int64_t id = 0;
    std::string type;  // "log", "alert" or "state"
    WebText data;
};

class WebSnapshotStore {
public:
    static constexpr int kDemandWindowMs = 5000;
    static constexpr std::size_t kEventRing = 1000;
    static constexpr std::size_t kBacklogLines = 50;

    explicit WebSnapshotStore(StreamRoster::Limits streams = {}) : m_roster(streams) {}

    // Before the store is used: called on the GUI thread after every event and at close.
    void setEventListener(std::function<void()> listener) { m_eventListener = std::move(listener); }

    // GUI thread.
    bool wanted() const EXCLUDES(m_mutex);
    void publish(WebDocumentSet documents) EXCLUDES(m_mutex);
    void pushEvent(const std::string& type, WebText data, int backlogPosition = 0) EXCLUDES(m_mutex);
    // A position's last log lines (as `log` event data, oldest first) for a stream that opens.
    void setBacklog(int position, std::deque<WebText> lines) EXCLUDES(m_mutex);

    // HTTP threads.
    // Notes a request. True when the demand had lapsed (nothing was being published): the caller wakes
    // the GUI thread and waits for the publication.
    bool noteRequest() EXCLUDES(m_mutex);
    std::uint64_t generation() const EXCLUDES(m_mutex);
    // Waits until a publication after `generation` came, up to `timeoutMs`; false when none came.
    bool waitForPublication(std::uint64_t generation, int timeoutMs) EXCLUDES(m_mutex);
    WebDocumentSet documents() const EXCLUDES(m_mutex);

    // An event stream of `holder` (a session, or the address of a client without one) from `address`:
    // its id, 0 once the store is closed. It may push out older streams (StreamRoster).
    std::uint64_t openStream(const std::string& holder, const std::string& address) EXCLUDES(m_mutex);
    void closeStream(std::uint64_t id) EXCLUDES(m_mutex);
    // The state and the backlog a new stream starts with, and the id of the first event it reads next.
    struct StreamStart {
        WebText state;
        std::vector<WebText> backlog;
        std::int64_t nextEvent = 0;
    };
    StreamStart startStream() const EXCLUDES(m_mutex);
    // The events from `nextEvent` on, waiting up to `timeoutMs` for one; advances `nextEvent`. Returns
    // false once the store is closed or a newer stream pushed stream `id` out.
    bool takeEvents(std::uint64_t id, std::int64_t& nextEvent, int timeoutMs, std::vector<WebEvent>& out)
        EXCLUDES(m_mutex);

    // The server stops: every wait ends, no stream opens.
    void close() EXCLUDES(m_mutex);

private:
    bool wantedLocked() const REQUIRES(m_mutex);

    std::function<void()> m_eventListener;
    mutable Mutex m_mutex;
    CondVar m_changed;
    WebDocumentSet m_documents GUARDED_BY(m_mutex);
    std::uint64_t m_generation GUARDED_BY(m_mutex) = 0;
    std::deque<WebEvent> m_events GUARDED_BY(m_mutex);
    std::int64_t m_nextEventId GUARDED_BY(m_mutex) = 1;
    std::array<std::deque<WebText>, kPositionCount> m_backlog GUARDED_BY(m_mutex);
    StreamRoster m_roster GUARDED_BY(m_mutex);
    bool m_requested GUARDED_BY(m_mutex) = false;  // a request came (m_lastRequest is meaningful)
    std::uint32_t m_lastRequest GUARDED_BY(m_mutex) = 0;
    bool m_closed GUARDED_BY(m_mutex) = false;
};

}  // namespace norr::gui
