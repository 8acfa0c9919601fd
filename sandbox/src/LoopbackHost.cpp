/*
 * Compares a host text with three fixed loopback names and lets nothing follow the name except a
 * colon and the given port.
 */
#include "LoopbackHost.h"

#include <string>

namespace sandbox {

namespace {

// Only a is lowered, so b must already be in lower case.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

bool isLoopbackHost(std::string_view host, int port)
{
    for (const std::string_view name : {"127.0.0.1", "localhost", "[::1]"}) {
        if (host.size() < name.size() || !sameName(host.substr(0, name.size()), name)) continue;
        const std::string_view rest = host.substr(name.size());
        // The rest is compared whole: "localhost:80801" fails for port 8080.
        if (rest.empty() || rest == ":" + std::to_string(port)) return true;
    }
    return false;
}

}  // namespace sandbox
