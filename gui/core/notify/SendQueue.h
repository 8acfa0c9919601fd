// One channel's waiting messages and the rules of sending them: a bounded queue (when full, the oldest
// message not on its way is dropped and counted), one request at a time in the order they came, a
// retry after a network error or a 5xx/429 answer with a pause that doubles from retryFirstMs up to
// `attempts` tries in all (longer when the server asked for a longer wait), and at most ratePerWindow
// requests (retries count) in any rateWindowMs, the excess waiting its turn. A message ends with its
// first 2xx answer, or when it fails for good, so no message is sent again after a success. A try that
// timed out may have reached the server all the same: after one, the message gets at most one try more.
//
// Time comes from the clock seam (norr::tickCount), so tests move it by hand.
//
// Threads: one thread at a time (the sender's thread in the program); no lock.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <optional>

#include "notify/NotifyMessage.h"

namespace norr::gui {

struct SendTiming {
    int queueLimit = 100;      // messages waiting per channel
    int attempts = 5;          // tries per message, the first one included
    int retryFirstMs = 5000;   // the pause before the second try, doubled for every further one
    int ratePerWindow = 10;    // requests per channel...
    int rateWindowMs = 60000;  // ...in any window this long
    int timeoutMs = 15000;     // one request's limit; a timeout counts as a network error
};

// What a failed try tells about the next one.
struct FailedTry {
    bool retriable = true;   // worth another try at all
    bool timedOut = false;   // the request ran into its limit: the server may have taken it
    std::int64_t waitMs = 0; // the least pause the server asked for (Telegram's retry_after), 0: none
};

class SendQueue {
public:
    explicit SendQueue(const SendTiming& timing) : m_timing(timing) {}

    // Adds a message at the end. True when the queue was full and its oldest waiting message was
    // dropped to make room.
    bool push(const NotifyMessage& message);
    // The message to send now, if one may go: none is on its way, the first one's pause is over and the
    // rate allows another request. It is on its way from then on, and its request is counted.
    std::optional<NotifyMessage> takeDue();
    // How long until takeDue may give a message; nullopt while one is on its way or none waits.
    std::optional<std::int32_t> msUntilDue() const;
    // The outcome of the message on its way. A failure returns true when the message will be tried
    // again, false when it is given up (not retriable, or its last try).
    void delivered();
    bool failed(bool retriable) { return failed(FailedTry{retriable, false, 0}); }
    bool failed(const FailedTry& outcome);

    bool inFlight() const { return m_inFlight; }
    bool idle() const { return !m_inFlight && m_entries.empty(); }
    int waiting() const { return static_cast<int>(m_entries.size()) - (m_inFlight ? 1 : 0); }
    quint64 dropped() const { return m_dropped; }

private:
    struct Entry {
        NotifyMessage message;
        int tries = 0;
        int triesAllowed = 0;         // attempts, or fewer after a timeout
        std::uint32_t notBefore = 0;  // tick count; meaningful once tries > 0
    };

    void forgetOldRequests() const;

    const SendTiming m_timing;
    std::deque<Entry> m_entries;  // the first one is on its way while m_inFlight
    bool m_inFlight = false;
    mutable std::deque<std::uint32_t> m_requests;  // ticks of the requests in the rate window
    quint64 m_dropped = 0;
};

}  // namespace norr::gui
