#include "web/BoundedHttpServer.h"

#include <algorithm>
#include <cstdint>

#include "Clock.h"
#include "platform/SocketIo.h"

namespace norr::gui {
namespace {

// A connection's socket as httplib reads and writes it: reads stop at the request's deadline or once its
// byte budget is spent; writes wait up to the write timeout each.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, const BoundedHttpServer::Limits& limits)
        : m_sock(sock), m_limits(limits), m_start(norr::tickCount()), m_budget(limits.requestBytes) {}

    bool is_readable() const override { return waitForSocket(m_sock, false, readWaitMs()) == SocketWait::Ready; }
    bool is_writable() const override {
        return waitForSocket(m_sock, true, m_limits.writeTimeoutMs) == SocketWait::Ready && socketPeerOpen(m_sock);
    }
    ssize_t read(char* ptr, size_t size) override {
        if (m_budget == 0 || !is_readable()) {
            return -1;
        }
        const ssize_t n = receiveFromSocket(m_sock, ptr, std::min(size, m_budget));
        if (n > 0) m_budget -= static_cast<size_t>(n);
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (waitForSocket(m_sock, true, m_limits.writeTimeoutMs) != SocketWait::Ready) {
            return -1;
        }
        return sendToSocket(m_sock, ptr, size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { socketAddress(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { socketAddress(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    // The read timeout, cut to what is left of the request's time.
    int readWaitMs() const {
        const std::int32_t left = m_limits.requestLimitMs - norr::elapsedSince(m_start);
        return std::max(0, std::min<int>(left, m_limits.readTimeoutMs));
    }

    const socket_t m_sock;
    const BoundedHttpServer::Limits& m_limits;
    const std::uint32_t m_start;
    size_t m_budget;
};

}  // namespace

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    bool ok = false;
    if (waitForSocket(sock, false, m_limits.readTimeoutMs) == SocketWait::Ready) {
        ConnectionStream stream(sock, m_limits);
        bool closed = false;
        ok = process_request(stream, true, closed, nullptr);
    }
    closeSocket(sock);
    return ok;
}

}  // namespace norr::gui
