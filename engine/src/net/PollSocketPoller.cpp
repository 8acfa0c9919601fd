// The poll(2) back end of SocketPoller, woken through an eventfd.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "SocketPoller.h"

namespace ZD::Net {

namespace {

class PollSocketPoller : public SocketPoller {
public:
    // The non-blocking flag makes a read of a zero counter return at once instead of stalling the
    // network thread. If eventfd fails, m_wakeFd is -1: sockets are still polled, but only an
    // event or the timeout ends a wait.
    PollSocketPoller() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~PollSocketPoller() override {
        if (m_wakeFd >= 0) ::close(m_wakeFd);
    }
    PollSocketPoller(const PollSocketPoller&) = delete;
    PollSocketPoller& operator=(const PollSocketPoller&) = delete;

    std::vector<Ready> wait(const std::vector<Watch>& watches, int timeoutMs) override {
        m_entries.clear();
        for (const Watch& watch : watches) {
            // POLLHUP and POLLERR are always reported; asking for nothing else keeps a socket that
            // stays readable (a full set's listening socket) from waking the wait.
            const short events = static_cast<short>(watch.acceptOrRead ? (POLLIN | POLLRDHUP) : POLLRDHUP);
            m_entries.push_back(pollfd{watch.fd, events, 0});
        }
        // The wake entry goes in last, so entry i keeps matching watches[i] and its index can be
        // handed back as Ready::index.
        if (m_wakeFd >= 0) m_entries.push_back(pollfd{m_wakeFd, POLLIN, 0});
        std::vector<Ready> ready;
        const int count = ::poll(m_entries.data(), m_entries.size(), timeoutMs);
        // A timeout (0) and a failed poll (-1, a signal included) look the same to the caller:
        // nothing is ready.
        if (count <= 0) return ready;
        for (std::size_t i = 0; i < watches.size(); ++i) {
            const short revents = m_entries[i].revents;
            if (revents == 0) continue;
            ready.push_back(Ready{i, (revents & POLLIN) != 0,
                                  (revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0});
        }
        // One read resets the counter to zero however many wakes have added to it; left unread, it
        // would make every later poll return at once. A wake alone therefore gives an empty list.
        if (m_wakeFd >= 0 && (m_entries.back().revents & POLLIN) != 0) {
            std::uint64_t drained = 0;
            while (::read(m_wakeFd, &drained, sizeof drained) < 0 && errno == EINTR) {
            }
        }
        return ready;
    }

    void wake() override {
        if (m_wakeFd < 0) return;
        const std::uint64_t one = 1;
        while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

private:
    const int m_wakeFd;
    // Kept between waits so that its storage is reused.
    std::vector<pollfd> m_entries;  // network thread only
};

}  // namespace

std::unique_ptr<SocketPoller> makePollSocketPoller() { return std::make_unique<PollSocketPoller>(); }

}  // namespace ZD::Net
