// Makes guessing the web token useless: each client address that sends wrong tokens (a failed login, a
// wrong bearer token) gets kFreeFailures tries as they come, then must wait before the next one (1 s,
// doubling up to a minute), and after kLockoutFailures is refused for kLockoutMs. Until its wait is over
// the address's token is not looked at: the answer is 429 with the wait in Retry-After, right token or
// not. An address is forgotten kForgetMs after its last failure; a right token does not forget it, so a
// guesser behind the same address as the owner's scraper gains nothing from the scrapes.
// IPv6 addresses count by their /64 network, which one machine usually holds whole.
//
// It also says when to write a notice: once a minute per address that fails, with the failures since
// the last notice.
//
// Threads: any (the HTTP threads); m_mutex guards every member. Time is the clock seam's tick count.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace norr::gui {

class GuessLimiter {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr int kFirstWaitMs = 1000;
    static constexpr int kLongestWaitMs = 60 * 1000;
    static constexpr int kLockoutFailures = 20;
    static constexpr int kLockoutMs = 15 * 60 * 1000;
    static constexpr int kForgetMs = 15 * 60 * 1000;
    static constexpr int kNoticeEveryMs = 60 * 1000;
    static constexpr std::size_t kMaxAddresses = 10000;

    // The milliseconds `address` must still wait before its token is looked at; 0: now.
    int waitMs(const std::string& address) EXCLUDES(m_mutex);

    struct Failure {
        int inARow = 0;      // failures of the address since it was last forgotten
        bool notice = false;  // write a notice now
        int sinceNotice = 0;  // failures since the address's last notice, this one too
        int waitMs = 0;       // what the address must now wait (kLockoutMs once locked out)
    };
    Failure fail(const std::string& address) EXCLUDES(m_mutex);
    std::uint64_t failuresTotal() const EXCLUDES(m_mutex);

    // The key an address counts under: IPv4 as it is, IPv6 as its /64 network.
    static std::string keyOf(const std::string& address);
    // The notice's text for `failure` from `address`.
    static std::string noticeText(const std::string& address, const Failure& failure);
    // The /metrics lines of the counter, `labels` ("name=\"value\"") on its sample.
    std::string metricsText(const std::string& labels) const EXCLUDES(m_mutex);

private:
    struct Entry {
        int failures = 0;
        std::uint32_t lastFailure = 0;
        bool noticed = false;
        std::uint32_t lastNotice = 0;
        int sinceNotice = 0;
    };
    static int waitAfter(int failures);
    // The entry's remaining wait; forgets an entry whose time is over.
    int remainingLocked(const std::string& key) REQUIRES(m_mutex);

    mutable Mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries GUARDED_BY(m_mutex);
    std::uint64_t m_total GUARDED_BY(m_mutex) = 0;
};

}  // namespace norr::gui
