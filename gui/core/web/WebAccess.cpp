/*
 * Checks the credentials of web requests and issues the session ids and form tokens. Secrets are
 * compared as SHA-256 digests of equal length, and sessions are stored as digests too, so a lookup
 * hashes the presented id first. Session ages run on a private clock, m_now, which moves only when
 * nowMs is called under the lock; expired relies on that call having been made. Form tokens need
 * no storage, because the tick count they carry is authenticated with m_formKey and can be
 * recomputed.
 */
#include "web/WebAccess.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QString>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "Clock.h"

namespace norr::gui {
namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

}  // namespace

// The lifetime is held between 1 ms and kMaxSessionMs. That upper bound of 24 days stays below the
// 2^31 ms, about 24.8 days, that a signed 32-bit tick step can express.
WebAccess::WebAccess(const std::string& token, std::int64_t sessionLifetimeMs)
    : m_hasToken(!token.empty()),
      m_token(digest(token)),
      m_sessionLifetimeMs(std::clamp<std::int64_t>(sessionLifetimeMs, 1, kMaxSessionMs)) {
    // Without random bytes the key stays zero: form tokens are then only as good as an Origin check,
    // which the login does besides.
    RAND_bytes(m_formKey.data(), static_cast<int>(m_formKey.size()));
    MutexLock lock(m_mutex);
    m_lastTicks = norr::tickCount();
}

WebAccess::Digest WebAccess::digest(std::string_view text) {
    Digest d{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d.data());
    return d;
}

bool WebAccess::tokenMatches(std::string_view candidate) const {
    const Digest d = digest(candidate);
    // With no token configured, m_token is the digest of the empty string, which an empty
    // candidate would match; m_hasToken is what refuses it.
    return m_hasToken && CRYPTO_memcmp(d.data(), m_token.data(), d.size()) == 0;
}

// Adds the ticks since the last call to m_now. A negative step means the signed difference has
// overflowed and the real time passed is unknown, so the sessions are dropped and m_now stays
// where it was.
std::int64_t WebAccess::nowMs() const {
    const std::int32_t step = norr::elapsedSince(m_lastTicks);
    m_lastTicks = norr::tickCount();
    if (step < 0) {
        m_sessions.clear();
    } else {
        m_now += step;
    }
    return m_now;
}

// Reads m_now as it stands, so the caller calls nowMs first. An age equal to the lifetime already
// counts as expired.
bool WebAccess::expired(const Session& session) const { return m_now - session.openedAt >= m_sessionLifetimeMs; }

std::string WebAccess::openSession() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        return {};
    }
    const std::string id = hex(bytes, sizeof(bytes));
    MutexLock lock(m_mutex);
    const std::int64_t now = nowMs();
    // Expired sessions go first, so that they do not take up places under kMaxSessions and push
    // out live ones.
    m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(),
                                    [this](const Session& s) REQUIRES(m_mutex) { return expired(s); }),
                     m_sessions.end());
    // Only the digest is kept; the id itself exists in the returned string. Appending keeps the
    // deque in opening order, which makes pop_front drop the oldest.
    m_sessions.push_back({digest(id), now});
    while (m_sessions.size() > kMaxSessions) m_sessions.pop_front();
    return id;
}

bool WebAccess::sessionValid(std::string_view id) const {
    if (id.empty()) return false;
    const Digest d = digest(id);
    MutexLock lock(m_mutex);
    // Called for its effect: it moves m_now forward for expired, or empties m_sessions before the
    // loop.
    nowMs();
    bool found = false;
    for (const Session& session : m_sessions) {
        // The comparison stands left of `|| found` and the loop has no break, so every session is
        // compared and the time taken does not show which one matched.
        found = (CRYPTO_memcmp(d.data(), session.id.data(), d.size()) == 0 && !expired(session)) || found;
    }
    return found;
}

bool WebAccess::closeSession(std::string_view id) {
    if (id.empty()) return false;
    const Digest d = digest(id);
    MutexLock lock(m_mutex);
    // Matches by digest alone, without regard to the session's age.
    const auto found = std::find_if(m_sessions.begin(), m_sessions.end(), [&](const Session& s) {
        return CRYPTO_memcmp(d.data(), s.id.data(), d.size()) == 0;
    });
    if (found == m_sessions.end()) return false;
    m_sessions.erase(found);
    return true;
}

std::optional<std::string_view> WebAccess::bearerToken(std::string_view authorization) {
    static constexpr std::string_view kScheme = "bearer";
    // The length test keeps the index in range. A bare "Bearer" gives nullopt, while "Bearer "
    // gives an empty token, which counts as a bearer given.
    if (authorization.size() <= kScheme.size() || authorization[kScheme.size()] != ' ') return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(authorization[i])) != kScheme[i]) return std::nullopt;
    }
    // The result is a view into `authorization` and lasts only as long as the caller's text.
    std::string_view token = authorization.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    return token;
}

std::vector<std::string> WebAccess::cookieValues(const std::string& cookieHeader, const std::string& name) {
    // The Cookie header's "name=value; name=value" pairs, read by Qt's query reader with ";" between
    // pairs (no blank belongs to a name or to a session id).
    QUrlQuery cookies;
    cookies.setQueryDelimiters(QLatin1Char('='), QLatin1Char(';'));
    cookies.setQuery(QString::fromStdString(cookieHeader).remove(QLatin1Char(' ')));
    std::vector<std::string> values;
    for (const QString& value : cookies.allQueryItemValues(QString::fromStdString(name))) {
        values.push_back(value.toStdString());
    }
    return values;
}

WebAccess::Credentials WebAccess::credentialsOf(const std::string& authorization, const std::string& cookieHeader) const {
    Credentials credentials;
    if (const auto bearer = bearerToken(authorization)) {
        credentials.bearerGiven = true;
        credentials.bearerValid = tokenMatches(*bearer);
    }
    if (!cookieHeader.empty()) {
        // A header can hold several cookies of this name. Trying them in turn keeps a stale one
        // from hiding a valid one. The cookies are read even when a bearer token was given,
        // whether or not it matched.
        for (const std::string& value : cookieValues(cookieHeader, kCookieName)) {
            if (sessionValid(value)) {
                credentials.session = value;
                break;
            }
        }
    }
    return credentials;
}

std::string WebAccess::formTokenAt(std::uint32_t ticks) const {
    char stamp[9];
    std::snprintf(stamp, sizeof(stamp), "%08x", static_cast<unsigned>(ticks));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), m_formKey.data(), static_cast<int>(m_formKey.size()),
         reinterpret_cast<const unsigned char*>(stamp), 8, mac, &size);
    // Eight hex digits, a dot and 64 hex digits of the MAC, 73 characters in all; tick count
    // 123456 gives a token starting with "0001e240.".
    return std::string(stamp) + '.' + hex(mac, size);
}

std::string WebAccess::formToken() const { return formTokenAt(norr::tickCount()); }

bool WebAccess::formTokenValid(std::string_view token) const {
    // The exact length is checked first, so that token[8] exists and the comparison below reads 73
    // bytes from both sides.
    if (token.size() != 8 + 1 + 64 || token[8] != '.') return false;
    std::uint32_t ticks = 0;
    const auto parsed = std::from_chars(token.data(), token.data() + 8, ticks, 16);
    if (parsed.ec != std::errc() || parsed.ptr != token.data() + 8) return false;
    // Recomputes the whole token from the tick count it claims; a changed stamp leads to a
    // different MAC. Upper-case hex digits pass from_chars but fail here, as the stamp is written
    // in lower case.
    const std::string expected = formTokenAt(ticks);
    if (CRYPTO_memcmp(expected.data(), token.data(), expected.size()) != 0) return false;
    const std::int32_t age = norr::elapsedSince(ticks);
    // A negative age, from a stamp ahead of the clock or too old for the signed difference, is
    // refused. The upper bound is exclusive: 3599999 ms passes and 3600000 ms does not.
    return age >= 0 && age < kFormLifetimeMs;
}

}  // namespace norr::gui
