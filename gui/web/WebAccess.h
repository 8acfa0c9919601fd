// Who may use the web server: the token (compared in constant time over SHA-256 digests, so neither its
// length nor its bytes show in the answer's timing) and the login sessions that POST /login opens (a
// random 256-bit id in an HttpOnly cookie; at most kMaxSessions, the oldest dropped first).
//
// Threads: any thread (the HTTP workers); m_mutex guards the sessions, the token is fixed at
// construction.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace norr::gui {

class WebAccess {
public:
    static constexpr std::size_t kMaxSessions = 32;
    static inline const char* const kCookieName = "norrwisp_session";

    explicit WebAccess(const std::string& token);

    bool hasToken() const { return m_hasToken; }
    bool tokenMatches(std::string_view candidate) const;
    // A new session's id (64 hex digits); empty when the system gave no random bytes.
    std::string openSession() EXCLUDES(m_mutex);
    bool sessionValid(std::string_view id) const EXCLUDES(m_mutex);

    // The request's credentials: "Authorization: Bearer TOKEN", or the session cookie in `cookieHeader`.
    bool allowed(const std::string& authorization, const std::string& cookieHeader) const;

private:
    using Digest = std::array<unsigned char, 32>;
    static Digest digest(std::string_view text);

    bool m_hasToken = false;
    Digest m_token{};
    mutable Mutex m_mutex;
    std::deque<Digest> m_sessions GUARDED_BY(m_mutex);
};

}  // namespace norr::gui
