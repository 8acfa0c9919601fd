// The poll back end of SocketPoller (poll(2), or WSAPoll on Windows: SocketSystem.h), woken through a
// WakeChannel.
#include <cstdint>

#include "SocketPoller.h"
#include "SocketSystem.h"
#include "WakeChannel.h"

namespace ZD::Net {

namespace {

class PollSocketPoller : public SocketPoller {
public:
    PollSocketPoller() = default;
    PollSocketPoller(const PollSocketPoller&) = delete;
    PollSocketPoller& operator=(const PollSocketPoller&) = delete;

    std::vector<Ready> wait(const std::vector<Watch>& watches, int timeoutMs) override {
        m_entries.clear();
        for (const Watch& watch : watches) {
            // The hang-up and error bits are always reported; asking for nothing else keeps a socket
            // that stays readable (a full set's listening socket) from waking the wait.
            m_entries.push_back(sys::pollEntry(watch.fd, watch.acceptOrRead ? sys::kPollReadable : sys::kPollHangupOnly));
        }
        const bool wakeable = m_wake.readFd() >= 0;
        if (wakeable) m_entries.push_back(sys::pollEntry(m_wake.readFd(), sys::kPollReadable));
        std::vector<Ready> ready;
        const int count = sys::pollSockets(m_entries.data(), m_entries.size(), timeoutMs);
        if (count <= 0) return ready;
        for (std::size_t i = 0; i < watches.size(); ++i) {
            const short revents = m_entries[i].revents;
            if (revents == 0) continue;
            ready.push_back(Ready{i, (revents & sys::kPollGotData) != 0, (revents & sys::kPollGotHangup) != 0});
        }
        if (wakeable && (m_entries.back().revents & sys::kPollGotData) != 0) m_wake.drain();
        return ready;
    }

    void wake() override { m_wake.wake(); }

private:
    WakeChannel m_wake;
    std::vector<sys::PollEntry> m_entries;  // network thread only
};

}  // namespace

std::unique_ptr<SocketPoller> makePollSocketPoller() { return std::make_unique<PollSocketPoller>(); }

}  // namespace ZD::Net
