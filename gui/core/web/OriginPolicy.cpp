/*
 * Reduces origins to one spelling and then compares them as plain strings. The constructor puts
 * the configured list through normalize, and accepts does the same with the request's header, so
 * letter case, a default port or a trailing path make no difference. originsFor builds such a list
 * in raw form and may repeat entries; the constructor removes the repeats.
 */
#include "web/OriginPolicy.h"

#include <algorithm>
#include <cctype>

namespace norr::gui {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A host as it stands in an origin: an IPv6 address in brackets.
std::string originHost(const std::string& host) {
    // Turns "::1" into "[::1]", since the port is appended after a colon and could not be told
    // from the address otherwise.
    if (host.find(':') != std::string::npos && host.front() != '[') return '[' + host + ']';
    return host;
}

}  // namespace

OriginPolicy::OriginPolicy(std::vector<std::string> origins) {
    for (const std::string& origin : origins) {
        const std::string normal = normalize(origin);
        // Text that normalize refuses is dropped without notice, so a mistyped origin ends up
        // matching nothing.
        if (!normal.empty() && std::find(m_origins.begin(), m_origins.end(), normal) == m_origins.end()) {
            m_origins.push_back(normal);
        }
    }
}

std::string OriginPolicy::normalize(std::string_view text) {
    const std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) return {};
    const std::string scheme = lower(text.substr(0, sep));
    if (scheme != "http" && scheme != "https") return {};
    std::string_view rest = text.substr(sep + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // User information is refused, as the split at the colon below would take part of it for the
    // host.
    if (rest.find('@') != std::string_view::npos) return {};
    std::string host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        host = lower(rest.substr(0, close + 1));
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return {};
        if (!rest.empty()) port = rest.substr(1);
    } else {
        const std::size_t colon = rest.find(':');
        host = lower(rest.substr(0, colon));
        if (colon != std::string_view::npos) port = rest.substr(colon + 1);
    }
    if (host.empty() || host == "[]") return {};
    std::string out = scheme + "://" + host;
    if (!port.empty()) {
        // The limit of five digits keeps std::stoi from overflowing; 99999 still gets through and
        // fails the range check.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
            return {};
        }
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535) return {};
        const bool standard = (scheme == "http" && number == 80) || (scheme == "https" && number == 443);
        if (!standard) out += ':' + std::to_string(number);
    }
    return out;
}

std::vector<std::string> OriginPolicy::originsFor(const std::string& host, int port, const std::string& publicUrl,
                                                  const std::vector<std::string>& machineNames) {
    std::vector<std::string> names;
    const std::string name = lower(host);
    if (name == "0.0.0.0" || name == "::" || name.empty()) {
        names = machineNames;
        names.push_back("localhost");
    } else {
        names.push_back(name);
    }
    if (name == "localhost" || name == "::1" || name.rfind("127.", 0) == 0) {
        names.insert(names.end(), {"localhost", "127.0.0.1", "::1"});
    }
    std::vector<std::string> origins;
    for (const std::string& n : names) {
        // The listening addresses are given as http only; an https origin can enter the list
        // through publicUrl alone.
        origins.push_back("http://" + originHost(lower(n)) + ':' + std::to_string(port));
    }
    if (!publicUrl.empty()) origins.push_back(publicUrl);
    return origins;
}

bool OriginPolicy::accepts(std::string_view origin, bool fromOwnPage) const {
    if (origin.empty()) return true;
    // Must come before normalize, which finds no "://" in "null" and would refuse it.
    if (origin == "null") return fromOwnPage;
    const std::string normal = normalize(origin);
    return !normal.empty() && std::find(m_origins.begin(), m_origins.end(), normal) != m_origins.end();
}

}  // namespace norr::gui
