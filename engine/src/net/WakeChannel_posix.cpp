// The wake channel as one eventfd: written to wake, read to drain.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "WakeChannel.h"

namespace ZD::Net {

WakeChannel::WakeChannel() : m_readFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_writeFd(m_readFd) {}

WakeChannel::~WakeChannel() {
    if (m_readFd >= 0) ::close(m_readFd);
}

void WakeChannel::wake() {
    if (m_writeFd < 0) return;
    const std::uint64_t one = 1;
    while (::write(m_writeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeChannel::drain() {
    if (m_readFd < 0) return;
    std::uint64_t drained = 0;
    while (::read(m_readFd, &drained, sizeof drained) < 0 && errno == EINTR) {
    }
}

}  // namespace ZD::Net
