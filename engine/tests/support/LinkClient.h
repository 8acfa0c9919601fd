// A stand-in for the injected movie's side of the local link: one blocking loopback TCP connection that
// writes frames (or any bytes, for malformed input) and reads what the engine sends back. Every read
// waits at most its limit, and only for real I/O. Belongs to the test's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/SocketLibrary.h"

namespace ZDEng::test {

inline constexpr int kReadLimitMs = 10000;

class LinkClient {
public:
    // Connects to 127.0.0.1:port; connected() tells whether it worked.
    explicit LinkClient(int port);
    ~LinkClient();
    LinkClient(const LinkClient&) = delete;
    LinkClient& operator=(const LinkClient&) = delete;

    bool connected() const { return m_fd >= 0; }
    // Writes a whole frame: big-endian code, big-endian length, body.
    void sendFrame(std::int32_t code, std::string_view body);
    // Writes bytes as they are (a frame cut anywhere, a bad header).
    void write(std::string_view bytes);
    // Reads one whole frame; false on time-out or close.
    bool readFrame(int& code, std::string& body, int limitMs = kReadLimitMs);
    // Reads up to n bytes; fewer when the engine closed or the limit passed.
    std::string read(std::size_t n, int limitMs = kReadLimitMs);
    // True when the next thing on the connection is its close (data first gives false).
    bool waitClosed(int limitMs = kReadLimitMs);
    // True when the engine closes the connection within the limit, whatever it sends before.
    bool seesClose(int limitMs = kReadLimitMs);
    void close();

private:
    // Waits for readable data or a close; false on time-out.
    bool readable(int limitMs) const;
    ZD::Net::SocketLibrary m_library;  // a client may connect before any engine exists
    int m_fd = -1;
};

// The bytes of a frame: big-endian code, big-endian length (need not match the body), body.
std::string frameBytes(std::int32_t code, std::int32_t length, std::string_view body);

}  // namespace ZDEng::test
