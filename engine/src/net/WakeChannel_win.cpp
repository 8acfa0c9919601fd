// The wake channel as a connected pair of non-blocking loopback sockets: a byte sent on one end wakes,
// reading the other end dry drains. The pair is made through a listener on a free loopback port that
// is closed at once; the channel keeps the socket library started while it lives.
#include "SocketSystem.h"
#include "WakeChannel.h"

namespace ZD::Net {

namespace {

// Connects two loopback sockets; false (nothing left open) when any step fails.
bool connectPair(int& readEnd, int& writeEnd) {
    const int listener = sys::openStreamSocket(false);
    if (listener < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sys::SocketLength size = sizeof addr;
    sys::setListenerBindRule(listener);
    const bool listening = ::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                           ::listen(listener, 1) == 0 &&
                           ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) == 0;
    const int writer = listening ? sys::openStreamSocket(false) : -1;
    const bool connected =
        writer >= 0 && ::connect(writer, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    const int reader = connected ? sys::acceptNonBlocking(listener, nullptr, nullptr) : -1;
    sys::closeSocket(listener);
    u_long on = 1;
    if (reader < 0 || ::ioctlsocket(static_cast<SOCKET>(writer), FIONBIO, &on) != 0) {
        if (writer >= 0) sys::closeSocket(writer);
        if (reader >= 0) sys::closeSocket(reader);
        return false;
    }
    readEnd = reader;
    writeEnd = writer;
    return true;
}

}  // namespace

WakeChannel::WakeChannel() {
    if (!sys::startSocketLibrary()) return;
    if (!connectPair(m_readFd, m_writeFd)) {
        sys::stopSocketLibrary();
        m_readFd = m_writeFd = -1;
    }
}

WakeChannel::~WakeChannel() {
    if (m_readFd < 0) return;
    sys::closeSocket(m_readFd);
    sys::closeSocket(m_writeFd);
    sys::stopSocketLibrary();
}

void WakeChannel::wake() {
    if (m_writeFd < 0) return;
    const char one = 1;
    sys::sendBytes(m_writeFd, &one, 1);  // a full buffer means a wake is pending already
}

void WakeChannel::drain() {
    if (m_readFd < 0) return;
    char bytes[64];
    while (sys::receiveBytes(m_readFd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace ZD::Net
