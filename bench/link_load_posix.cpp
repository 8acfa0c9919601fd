// The link benchmark's platform calls on Linux: /proc/self/status, getrusage and epoll.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "LinkLoadPlatform.h"

namespace LinkLoadPlatform {

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void setNoDelay(int sock) {
    const int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

struct ReadableWait::State {
    int poll = -1;
    epoll_event events[64];
};

ReadableWait::ReadableWait(const std::vector<int>& socks) : m_state(std::make_unique<State>()) {
    m_state->poll = ::epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < socks.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        ::epoll_ctl(m_state->poll, EPOLL_CTL_ADD, socks[i], &event);
    }
}

ReadableWait::~ReadableWait() { ::close(m_state->poll); }

void ReadableWait::wait(int timeoutMs, std::vector<std::size_t>& ready) {
    ready.clear();
    const int n = ::epoll_wait(m_state->poll, m_state->events, 64, timeoutMs);
    for (int e = 0; e < n; ++e) ready.push_back(m_state->events[e].data.u64);
}

}  // namespace LinkLoadPlatform
