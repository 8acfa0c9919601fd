// Who may use the web server: the token (compared in constant time over SHA-256 digests, so neither its
// length nor its bytes show in the answer's timing), the login sessions that POST /login opens (a random
// 256-bit id in an HttpOnly cookie; at most kMaxSessions, the oldest dropped first; each ends after its
// lifetime or at its logout), and the login form's tokens, which prove that a login came from a page
// this server handed out (a keyed digest of the time the page was made, good for kFormLifetimeMs).
//
// A session's age is the sum of the clock seam's monotonic tick steps, taken at every look at the
// sessions (each login, logout and request with a cookie or a token); a step the 32-bit count cannot
// tell (24 days without a look) ends every session. A lifetime is at most 24 days.
//
// Threads: any thread (the HTTP workers); m_mutex guards the sessions, the token, the lifetime and the
// form key are fixed at construction.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace norr::gui {

class WebAccess {
public:
    static constexpr std::size_t kMaxSessions = 32;
    static constexpr std::int64_t kMaxSessionMs = std::int64_t{24} * 24 * 3600 * 1000;
    static constexpr std::int32_t kFormLifetimeMs = 3600 * 1000;
    static inline const char* const kCookieName = "norrwisp_session";

    explicit WebAccess(const std::string& token, std::int64_t sessionLifetimeMs = std::int64_t{24} * 3600 * 1000);

    bool hasToken() const { return m_hasToken; }
    bool tokenMatches(std::string_view candidate) const;
    std::int64_t sessionLifetimeMs() const { return m_sessionLifetimeMs; }

    // A new session's id (64 hex digits); empty when the system gave no random bytes.
    std::string openSession() EXCLUDES(m_mutex);
    // True while the session was opened, has not ended and its lifetime has not passed.
    bool sessionValid(std::string_view id) const EXCLUDES(m_mutex);
    // Ends the session; false when there was none such.
    bool closeSession(std::string_view id) EXCLUDES(m_mutex);

    // What a request presents: "Authorization: Bearer TOKEN" (the scheme in any case, as HTTP has it)
    // and the session cookie among the Cookie header's pairs.
    struct Credentials {
        bool bearerGiven = false;
        bool bearerValid = false;
        std::string session;  // a valid session's id; empty when the request has none
        bool valid() const { return bearerValid || !session.empty(); }
    };
    Credentials credentialsOf(const std::string& authorization, const std::string& cookieHeader) const;
    // The token of an "Authorization: Bearer TOKEN" header; nullopt for any other header.
    static std::optional<std::string_view> bearerToken(std::string_view authorization);
    // The values of the cookie `name` in a Cookie header.
    static std::vector<std::string> cookieValues(const std::string& cookieHeader, const std::string& name);

    // The login form's token for a page made now, and whether one is still good.
    std::string formToken() const;
    bool formTokenValid(std::string_view token) const;

private:
    using Digest = std::array<unsigned char, 32>;
    struct Session {
        Digest id;
        std::int64_t openedAt;  // on nowMs()'s scale
    };
    static Digest digest(std::string_view text);
    std::string formTokenAt(std::uint32_t ticks) const;
    bool expired(const Session& session) const REQUIRES(m_mutex);
    // Milliseconds since the construction; drops every session when the tick count cannot tell.
    std::int64_t nowMs() const REQUIRES(m_mutex);

    bool m_hasToken = false;
    Digest m_token{};
    std::int64_t m_sessionLifetimeMs;
    std::array<unsigned char, 32> m_formKey{};
    mutable Mutex m_mutex;
    mutable std::deque<Session> m_sessions GUARDED_BY(m_mutex);
    mutable std::uint32_t m_lastTicks GUARDED_BY(m_mutex);
    mutable std::int64_t m_now GUARDED_BY(m_mutex) = 0;
};

}  // namespace norr::gui
