// The platform layer for the link's TCP sockets. Nothing above these classes calls the socket API, and
// this header includes none: the calls themselves are in SocketSystem.h, one per platform
// (posix/, win/), which only the socket code includes. A CActiveSocket is a plain wrapper: its owner decides which thread may use it (the bridge reads
// and closes connections on its network thread only; see CActiveBridge).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ZD::Net {

// An IPv4 socket address as the socket API holds it: family, port and address, the last two in network
// byte order.
struct Ipv4Address {
    std::uint16_t family = 0;
    std::uint16_t port = 0;
    std::uint32_t address = 0;
};

class CActiveSocket {
public:
    CActiveSocket() = default;
    CActiveSocket(int socket, const Ipv4Address& addr) : m_socket(socket), m_addr(addr) {}
    virtual ~CActiveSocket() = default;  // does not close: the owner says when
    CActiveSocket(const CActiveSocket&) = delete;
    CActiveSocket& operator=(const CActiveSocket&) = delete;

    // Closes the socket; harmless when already closed.
    virtual void close();

    enum class IoStatus { Done, WouldBlock, Closed, Failed };
    struct IoResult {
        IoStatus status;
        std::size_t bytes;  // bytes moved when status is Done
    };
    // One non-blocking receive of up to n bytes; an interrupted call is retried at once.
    IoResult recvSome(char* buffer, std::size_t n);
    // One non-blocking send of up to n bytes; never raises SIGPIPE.
    IoResult sendSome(const char* buffer, std::size_t n);
    // Writes all n bytes. A would-block result waits up to 10 ms for room and retries while
    // `keepTrying()` holds; any other error ends the write. True when every byte went.
    bool sendAll(const char* buffer, std::size_t n, const std::function<bool()>& keepTrying);
    // Ends both directions at once (the peer sees the close) without releasing the descriptor, so
    // another thread that still holds the number cannot meet a reused descriptor.
    void shutdownBoth();
    // Dotted IPv4 text of m_addr.
    std::string addressText() const;

    int m_socket = -1;
    Ipv4Address m_addr{};
};

class CActiveServerSocket : public CActiveSocket {
public:
    // Creates a TCP socket, binds it to `host` (dotted IPv4 or a name that resolves to IPv4) and `port`
    // (0: any free port), and listens with the system's largest backlog. 0 on success, -1 on failure
    // (nothing left open).
    int listenOn(const std::string& host, int port);
    // The port actually bound (useful after listenOn with port 0); 0 when not listening.
    int boundPort() const;
    // Accepts one pending connection. Keeps it only if the peer is on this machine (127.0.0.1 or one
    // of the addresses the local host name resolves to); then it is non-blocking and returned. Null
    // when nothing was pending or the peer was refused (closed at once).
    std::unique_ptr<CActiveSocket> acceptPeer();
};

}  // namespace ZD::Net
