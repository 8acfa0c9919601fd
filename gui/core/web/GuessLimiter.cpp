/*
 * Counts wrong tokens per client key and turns the count into a wait. Both waitMs and fail reduce
 * the address with keyOf first, so they meet on the same entry, and both go through
 * remainingLocked, which drops an entry whose time is over. Waiting is computed from the last
 * failure's tick whenever it is asked for, so no timer is needed.
 */
#include "web/GuessLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "Clock.h"

namespace norr::gui {

int GuessLimiter::waitAfter(int failures) {
    if (failures >= kLockoutFailures) return kLockoutMs;
    if (failures < kFreeFailures) return 0;
    // The fifth failure waits 1000 << 0 = 1 s and the tenth 32 s. Six doublings give 64 s, already
    // past the one-minute cap, so larger shifts would change nothing.
    const int doublings = std::min(failures - kFreeFailures, 6);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

int GuessLimiter::remainingLocked(const std::string& key) {
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) return 0;
    const Entry& entry = found->second;
    const std::int32_t since = norr::elapsedSince(entry.lastFailure);
    // The tick count wraps at 32 bits, so a failure more than about 24 days old reads as a
    // negative age and counts as over.
    if (since < 0 || since >= kForgetMs) {
        m_entries.erase(found);
        return 0;
    }
    return std::max(0, waitAfter(entry.failures) - since);
}

int GuessLimiter::waitMs(const std::string& address) {
    MutexLock lock(m_mutex);
    return remainingLocked(keyOf(address));
}

GuessLimiter::Failure GuessLimiter::fail(const std::string& address) {
    const std::string key = keyOf(address);
    MutexLock lock(m_mutex);
    ++m_total;
    // Called for its side effect: an expired entry goes, so this failure counts as the first again
    // and may free a slot before the size check.
    remainingLocked(key);
    if (m_entries.size() >= kMaxAddresses && m_entries.find(key) == m_entries.end()) {
        // Full: the address whose last failure is oldest makes room.
        const auto oldest = std::max_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
            return norr::elapsedSince(a.second.lastFailure) < norr::elapsedSince(b.second.lastFailure);
        });
        m_entries.erase(oldest);
    }
    Entry& entry = m_entries[key];
    ++entry.failures;
    entry.lastFailure = norr::tickCount();
    ++entry.sinceNotice;
    Failure failure;
    failure.inARow = entry.failures;
    failure.waitMs = waitAfter(entry.failures);
    // The flag is needed because 0 is also a possible tick. After a first notice, two failures
    // within the minute stay silent, and a fourth after it reports 3.
    if (!entry.noticed || norr::elapsedSince(entry.lastNotice) >= kNoticeEveryMs) {
        failure.notice = true;
        failure.sinceNotice = entry.sinceNotice;
        entry.noticed = true;
        entry.lastNotice = entry.lastFailure;
        entry.sinceNotice = 0;
    }
    return failure;
}

std::uint64_t GuessLimiter::failuresTotal() const {
    MutexLock lock(m_mutex);
    return m_total;
}

std::string GuessLimiter::keyOf(const std::string& address) {
    in6_addr v6{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // An IPv4 address written in IPv6's mapped form counts under its plain IPv4 text, so both
    // spellings share one entry.
    if (std::memcmp(v6.s6_addr, kMapped, sizeof(kMapped)) == 0) {
        char text[INET_ADDRSTRLEN];
        return inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof(text)) ? std::string(text) : address;
    }
    std::memset(v6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN];
    return inet_ntop(AF_INET6, &v6, text, sizeof(text)) ? std::string(text) + "/64" : address;
}

std::string GuessLimiter::noticeText(const std::string& address, const Failure& failure) {
    std::string text = "Norrwisp: web: " + std::to_string(failure.sinceNotice) + " wrong token" +
                       (failure.sinceNotice == 1 ? "" : "s") + " from " + address + " since the last notice (" +
                       std::to_string(failure.inARow) + " in a row)";
    if (failure.waitMs >= kLockoutMs) {
        text += "; refused for " + std::to_string(kLockoutMs / 60000) + " minutes";
    } else if (failure.waitMs > 0) {
        text += "; the next try waits " + std::to_string(failure.waitMs / 1000) + " s";
    }
    return text;
}

std::string GuessLimiter::metricsText(const std::string& labels) const {
    // failuresTotal takes m_mutex itself, so the caller must not hold it.
    return "# HELP norrwisp_web_auth_failures_total Wrong tokens (failed logins and bearer tokens) since the start.\n"
           "# TYPE norrwisp_web_auth_failures_total counter\n"
           "norrwisp_web_auth_failures_total{" + labels + "} " + std::to_string(failuresTotal()) + '\n';
}

}  // namespace norr::gui
