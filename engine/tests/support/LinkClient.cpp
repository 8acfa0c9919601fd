#include "LinkClient.h"

#include <cstring>

#include "SocketSystem.h"

namespace ZDEng::test {

std::string frameBytes(std::int32_t code, std::int32_t length, std::string_view body) {
    std::string frame(8, '\0');
    const std::uint32_t c = htonl(static_cast<std::uint32_t>(code));
    const std::uint32_t n = htonl(static_cast<std::uint32_t>(length));
    std::memcpy(frame.data(), &c, 4);
    std::memcpy(frame.data() + 4, &n, 4);
    frame.append(body);
    return frame;
}

LinkClient::LinkClient(int port) {
    m_fd = ZD::Net::sys::openStreamSocket(false);
    if (m_fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) close();
}

LinkClient::~LinkClient() { close(); }

void LinkClient::close() {
    if (m_fd >= 0) ZD::Net::sys::closeSocket(m_fd);
    m_fd = -1;
}

void LinkClient::write(std::string_view bytes) {
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const long put = ZD::Net::sys::sendBytes(m_fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) return;
        done += static_cast<std::size_t>(put);
    }
}

void LinkClient::sendFrame(std::int32_t code, std::string_view body) {
    write(frameBytes(code, static_cast<std::int32_t>(body.size()), body));
}

bool LinkClient::readable(int limitMs) const {
    ZD::Net::sys::PollEntry p = ZD::Net::sys::pollEntry(m_fd, ZD::Net::sys::kPollGotData);
    return ZD::Net::sys::pollSockets(&p, 1, limitMs) > 0;
}

std::string LinkClient::read(std::size_t n, int limitMs) {
    std::string out(n, '\0');
    std::size_t done = 0;
    while (m_fd >= 0 && done < n && readable(limitMs)) {
        const long got = ZD::Net::sys::receiveBytes(m_fd, out.data() + done, n - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    return out;
}

bool LinkClient::readFrame(int& code, std::string& body, int limitMs) {
    const std::string header = read(8, limitMs);
    if (header.size() != 8) return false;
    std::uint32_t c = 0;
    std::uint32_t n = 0;
    std::memcpy(&c, header.data(), 4);
    std::memcpy(&n, header.data() + 4, 4);
    code = static_cast<int>(ntohl(c));
    body = read(ntohl(n), limitMs);
    return body.size() == ntohl(n);
}

bool LinkClient::waitClosed(int limitMs) {
    if (m_fd < 0) return true;
    if (!readable(limitMs)) return false;
    char byte;
    return ZD::Net::sys::receiveBytes(m_fd, &byte, 1) <= 0;
}

bool LinkClient::seesClose(int limitMs) {
    if (m_fd < 0) return true;
    char byte = 0;
    while (readable(limitMs)) {
        const long got = ZD::Net::sys::receiveBytes(m_fd, &byte, 1);
        if (got == 0) return true;
        if (got < 0) return ZD::Net::sys::connectionReset(ZD::Net::sys::lastError());
    }
    return false;
}

}  // namespace ZDEng::test
