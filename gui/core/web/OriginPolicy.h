// Which pages may send the server a POST that a browser could be made to send: the login form, the
// controls and the logout. A browser names the page's origin in the Origin header; it is compared with
// the origins this server is reached at by its configuration (the listen address, the machine's names
// and addresses when it listens on all of them, and [web] public_url behind a reverse proxy), never with
// the request's own Host header, which the sender chooses.
//
// No Origin at all comes from clients that are not browsers (curl, scripts with the token); "null" is
// what a browser sends for a page whose referrer policy hides its origin, and is taken only where the
// request proves it came from a page of this server (the login form's token).
//
// Threads: any; fixed at construction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norr::gui {

class OriginPolicy {
public:
    explicit OriginPolicy(std::vector<std::string> origins);

    // "scheme://host[:port]" with scheme and host in lower case and the scheme's default port left out;
    // empty when `text` is no http(s) origin. A URL's path, query and fragment are cut off.
    static std::string normalize(std::string_view text);
    // The origins of a server listening on `host`:`port` and reached at `publicUrl` (may be empty).
    // A loopback host brings localhost, 127.0.0.1 and [::1]; a host that stands for every address
    // (0.0.0.0, ::) brings `machineNames` (the machine's names and addresses).
    static std::vector<std::string> originsFor(const std::string& host, int port, const std::string& publicUrl,
                                               const std::vector<std::string>& machineNames);

    // Whether a POST with this Origin header (empty: none) may go on; `fromOwnPage`: it carries proof
    // that one of this server's pages sent it.
    bool accepts(std::string_view origin, bool fromOwnPage) const;
    const std::vector<std::string>& origins() const { return m_origins; }

private:
    std::vector<std::string> m_origins;
};

}  // namespace norr::gui
