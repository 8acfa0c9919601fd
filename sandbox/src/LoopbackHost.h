// The Host header check of the sandbox server. The server listens on 127.0.0.1 only, but a page of any
// site can make the browser send requests there under a name of its own (DNS rebinding) and then read the
// answers, passwords included; a Host header that names this machine's loopback address is what such a
// request cannot fake. Pure function: safe from any thread.
#pragma once

#include <string_view>

namespace sandbox {

// True for "127.0.0.1", "localhost" and "[::1]" (names in any case), each alone or followed by ":port".
bool isLoopbackHost(std::string_view host, int port);

}  // namespace sandbox
