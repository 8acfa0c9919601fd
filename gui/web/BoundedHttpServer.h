// cpp-httplib's server with a bound on each connection's request: the request line, the headers and the
// body must arrive within `requestLimitMs` of the connection's start and in at most `requestBytes`
// bytes, however slowly a client trickles them (httplib's own read timeout restarts at every byte).
// Each connection carries one request (Connection: close), so the bound covers the whole exchange;
// writing the answer (an event stream too) has only the write timeout.
//
// Threads: httplib's accept thread and its worker pool call process_and_close_socket; the limits are
// set before the server listens and only read after.
#pragma once

#include <httplib.h>

#include <cstddef>

namespace norr::gui {

class BoundedHttpServer : public httplib::Server {
public:
    struct Limits {
        int requestLimitMs = 10000;
        std::size_t requestBytes = 96 * 1024;
        int readTimeoutMs = 5000;
        int writeTimeoutMs = 5000;
    };
    explicit BoundedHttpServer(Limits limits) : m_limits(limits) {}

private:
    bool process_and_close_socket(socket_t sock) override;

    const Limits m_limits;
};

}  // namespace norr::gui
