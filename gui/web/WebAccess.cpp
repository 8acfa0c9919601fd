#include "web/WebAccess.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QString>
#include <QUrlQuery>

namespace norr::gui {

WebAccess::WebAccess(const std::string& token) : m_hasToken(!token.empty()), m_token(digest(token)) {}

WebAccess::Digest WebAccess::digest(std::string_view text) {
    Digest d{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d.data());
    return d;
}

bool WebAccess::tokenMatches(std::string_view candidate) const {
    const Digest d = digest(candidate);
    return m_hasToken && CRYPTO_memcmp(d.data(), m_token.data(), d.size()) == 0;
}

std::string WebAccess::openSession() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (const unsigned char b : bytes) {
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    MutexLock lock(m_mutex);
    m_sessions.push_back(digest(id));
    while (m_sessions.size() > kMaxSessions) m_sessions.pop_front();
    return id;
}

bool WebAccess::sessionValid(std::string_view id) const {
    if (id.empty()) return false;
    const Digest d = digest(id);
    MutexLock lock(m_mutex);
    bool found = false;
    for (const Digest& session : m_sessions) {
        found = (CRYPTO_memcmp(d.data(), session.data(), d.size()) == 0) || found;
    }
    return found;
}

bool WebAccess::allowed(const std::string& authorization, const std::string& cookieHeader) const {
    static const std::string kBearer = "Bearer ";
    if (authorization.compare(0, kBearer.size(), kBearer) == 0 &&
        tokenMatches(std::string_view(authorization).substr(kBearer.size()))) {
        return true;
    }
    if (cookieHeader.empty()) return false;
    // The Cookie header's "name=value; name=value" pairs, read by Qt's query reader with ";" between
    // pairs (no blank belongs to a name or to a session id).
    QUrlQuery cookies;
    cookies.setQueryDelimiters(QLatin1Char('='), QLatin1Char(';'));
    cookies.setQuery(QString::fromStdString(cookieHeader).remove(QLatin1Char(' ')));
    for (const QString& value : cookies.allQueryItemValues(QString::fromLatin1(kCookieName))) {
        if (sessionValid(value.toStdString())) {
            return true;
        }
    }
    return false;
}

}  // namespace norr::gui
