// The link benchmark's platform calls on Windows: the working set, the process's times and WSAPoll.
#include "SocketSystem.h"  // winsock2.h before windows.h
#include <windows.h>
#include <psapi.h>

#include "LinkLoadPlatform.h"

namespace LinkLoadPlatform {

long residentKib() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

double cpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

void setNoDelay(int sock) {
    const BOOL one = TRUE;
    ::setsockopt(static_cast<SOCKET>(sock), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

struct ReadableWait::State {
    std::vector<WSAPOLLFD> entries;
};

ReadableWait::ReadableWait(const std::vector<int>& socks) : m_state(std::make_unique<State>()) {
    for (int sock : socks) m_state->entries.push_back(ZD::Net::sys::pollEntry(sock, POLLRDNORM));
}

ReadableWait::~ReadableWait() = default;

void ReadableWait::wait(int timeoutMs, std::vector<std::size_t>& ready) {
    ready.clear();
    if (ZD::Net::sys::pollSockets(m_state->entries.data(), m_state->entries.size(), timeoutMs) <= 0) return;
    for (std::size_t i = 0; i < m_state->entries.size(); ++i) {
        if (m_state->entries[i].revents != 0) ready.push_back(i);
    }
}

}  // namespace LinkLoadPlatform
