// The hostile-peer run: how long a movie needs to link while other local programs hold the link's places.
//
//   link_strangers [--strangers N] [--rounds R] [--hold-seconds H] [--movie-delay-ms D] [--limit-seconds L]
//                  [--no-secret]
//   link_strangers --attack PORT [--strangers N] [--hold-seconds H]
//
// With --attack it starts no engine: the strangers below hold the link of the program listening on PORT
// for H seconds (default 10; 0: until ended by a signal), then it prints their connects and ends
// (scripts/link-strangers.sh plays a real program's movie against them).
//
// A real engine on a free loopback port, given a link secret as the program gives it one (--no-secret:
// none). N strangers (default 200) connect and hold their connections: of every three, one stays silent,
// one sends a partial frame (a ready handshake's header and the start of its body) and one sends a whole
// frame that is not a handshake; each reopens at once whenever the engine closes it, like the local
// client that kept a reloaded position unlinked. After H seconds (default 10) of that, R movie stand-ins
// (default 3) connect one after the other; each sends the movie's ready handshake (with the secret) D ms
// after its connection is made (default 2000: the movie connects when its hook starts and sends the
// handshake at its second tick), and the time from its connect call to the engine's RobotReady is
// measured. A movie whose connection the engine closes before it is ready has lost its link for good
// (the real movie never reconnects), and so has one not ready after L seconds (default 150).
// The last line sums it up:
//   link-strangers: strangers=N secret=0|1 rounds=R linked=K closed=C timed_out=T min_ms=A median_ms=B max_ms=X
//                   stranger_connects=S
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ZDEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kSecret[] = "5b1e9c0d7a3f4e2b8c6d0a9f1e3b5c7d9e0f2a4b6c8d0e1f3a5b7c9d1e2f4a6b";

struct Options {
    int strangers = 200;
    int rounds = 3;
    int holdSeconds = 10;
    int movieDelayMs = 2000;
    int limitSeconds = 150;
    bool secret = true;
    int attackPort = 0;  // 0: an engine of its own
};

// Counts RobotReady; the engine's threads call it.
class ReadyCounter : public ZDEng::ZDEngineListener {
public:
    void onCommand(int /*robotId*/, int type, const char* /*data*/) override {
        if (type != ZDEng::RobotReady) return;
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_readies;
        m_changed.notify_all();
    }
    void onDebug(int, const char*) override {}
    void onLog(int, const char*) override {}
    int readies() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_readies;
    }
    // Waits until more than `seen` readies were counted or `until` passes.
    bool waitBeyond(int seen, Clock::time_point until) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_until(guard, until, [&] { return m_readies > seen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_readies = 0;
};

std::string frame(std::int32_t code, std::string_view body) {
    std::string out(8, '\0');
    const std::uint32_t c = htonl(static_cast<std::uint32_t>(code));
    const std::uint32_t n = htonl(static_cast<std::uint32_t>(body.size()));
    std::memcpy(out.data(), &c, 4);
    std::memcpy(out.data() + 4, &n, 4);
    out.append(body);
    return out;
}

std::string handshake(bool withSecret) {
    std::string body = R"({"cmd":4097,"data":{"isReady":1,"readyId":1},"PlayerInfo":{"nickName":"north"})";
    if (withSecret) body += std::string(R"(,"linkSecret":")") + kSecret + "\"";
    return frame(4097, body + "}");
}

// A non-blocking loopback connection whose connect is under way; -1 when no socket could be made.
int startConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool connectDone(int fd) {
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (put <= 0) return;
        done += static_cast<std::size_t>(put);
    }
}

// True when the peer closed (or the connection failed); reads and drops what came.
bool drainClosed(int fd) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0) return true;
        if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

// The strangers, on a thread of their own: each connection is made, says its bytes once, holds, and is
// made again when it is closed.
class Strangers {
public:
    Strangers(int port, int count) : m_port(port), m_fds(static_cast<std::size_t>(count), -1),
                                     m_said(static_cast<std::size_t>(count), false) {}
    ~Strangers() { stop(); }
    void start() { m_thread = std::thread([this] { run(); }); }
    void stop() {
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
        for (int& fd : m_fds) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }
    long connects() const { return m_connects.load(); }

private:
    std::string bytesFor(std::size_t i) const {
        switch (i % 3) {
        case 1: return handshake(true).substr(0, 40);  // a header and the start of a body
        case 2: return frame(4098, R"({"cmd":4098,"result":0,"data":{}})");
        default: return {};
        }
    }
    void reopen(std::size_t i) {
        if (m_fds[i] >= 0) ::close(m_fds[i]);
        m_fds[i] = startConnect(m_port);
        m_said[i] = false;
        ++m_connects;
    }
    void run() {
        for (std::size_t i = 0; i < m_fds.size(); ++i) reopen(i);
        std::vector<pollfd> polls(m_fds.size());
        while (m_running) {
            for (std::size_t i = 0; i < m_fds.size(); ++i) {
                if (m_fds[i] < 0) reopen(i);
                polls[i] = {m_fds[i], static_cast<short>(m_said[i] ? POLLIN : POLLOUT), 0};
            }
            if (::poll(polls.data(), polls.size(), 50) <= 0) continue;
            for (std::size_t i = 0; i < m_fds.size(); ++i) {
                const short got = polls[i].revents;
                if (got == 0) continue;
                if (!m_said[i]) {
                    if ((got & (POLLERR | POLLHUP)) != 0 || !connectDone(m_fds[i])) {
                        reopen(i);
                        continue;
                    }
                    const std::string bytes = bytesFor(i);
                    if (!bytes.empty()) sendAll(m_fds[i], bytes);
                    m_said[i] = true;
                } else if (drainClosed(m_fds[i])) {
                    reopen(i);
                }
            }
        }
    }

    const int m_port;
    std::vector<int> m_fds;
    std::vector<bool> m_said;
    std::atomic<bool> m_running{true};
    std::atomic<long> m_connects{0};
    std::thread m_thread;
};

enum class Outcome { Linked, Closed, TimedOut };

// One movie stand-in: connect, wait D ms after the connection is made, send the handshake, wait for the
// engine's RobotReady. The time is from the connect call.
Outcome movieRound(int port, const Options& options, ReadyCounter& host, double& ms) {
    const Clock::time_point begin = Clock::now();
    const Clock::time_point limit = begin + std::chrono::seconds(options.limitSeconds);
    const int before = host.readies();
    const int fd = startConnect(port);
    if (fd < 0) return Outcome::Closed;
    auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count()));
    };
    Outcome outcome = Outcome::TimedOut;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, left()) > 0 && connectDone(fd)) {
        // The movie's wait before its handshake, watching for a close meanwhile.
        const Clock::time_point sendAt = Clock::now() + std::chrono::milliseconds(options.movieDelayMs);
        bool closed = false;
        while (!closed && Clock::now() < sendAt) {
            pollfd r{fd, POLLIN, 0};
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(sendAt - Clock::now()).count();
            if (::poll(&r, 1, static_cast<int>(std::max<long long>(wait, 1))) > 0) closed = drainClosed(fd);
        }
        if (closed) {
            outcome = Outcome::Closed;
        } else {
            sendAll(fd, handshake(options.secret));
            while (outcome == Outcome::TimedOut && left() > 0) {
                if (host.waitBeyond(before, Clock::now() + std::chrono::milliseconds(20))) {
                    outcome = Outcome::Linked;
                    break;
                }
                pollfd r{fd, POLLIN, 0};
                if (::poll(&r, 1, 0) > 0 && drainClosed(fd)) outcome = Outcome::Closed;
            }
        }
    }
    ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    ::close(fd);
    return outcome;
}

bool parseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](int& value) {
            if (i + 1 >= argc) return false;
            value = std::atoi(argv[++i]);
            return value >= 0;
        };
        bool ok = true;
        if (arg == "--strangers") ok = next(options.strangers);
        else if (arg == "--rounds") ok = next(options.rounds);
        else if (arg == "--hold-seconds") ok = next(options.holdSeconds);
        else if (arg == "--movie-delay-ms") ok = next(options.movieDelayMs);
        else if (arg == "--limit-seconds") ok = next(options.limitSeconds);
        else if (arg == "--no-secret") options.secret = false;
        else if (arg == "--attack") ok = next(options.attackPort) && options.attackPort >= 1 && options.attackPort <= 65535;
        else ok = false;
        if (!ok) return false;
    }
    return options.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: link_strangers [--strangers N] [--rounds R] [--hold-seconds H] [--movie-delay-ms D]"
                     " [--limit-seconds L] [--no-secret]\n"
                     "       link_strangers --attack PORT [--strangers N] [--hold-seconds H]\n");
        return 2;
    }
    if (options.attackPort != 0) {
        Strangers strangers(options.attackPort, options.strangers);
        strangers.start();
        for (int s = 0; options.holdSeconds == 0 || s < options.holdSeconds; ++s) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        strangers.stop();
        std::printf("link-strangers: attack port=%d strangers=%d seconds=%d stranger_connects=%ld\n",
                    options.attackPort, options.strangers, options.holdSeconds, strangers.connects());
        return 0;
    }
    ReadyCounter host;
    ZDEng::ZDEngine engine;
    engine.setZDEngineListener(&host);
    engine.setListenPort(0);
    if (!engine.start()) {
        std::fprintf(stderr, "link_strangers: the engine did not start\n");
        return 1;
    }
    const std::string secretCommand = std::string(R"({"cmd":7,"linkSecret":")") + kSecret + "\"}";
    if (options.secret && !ZDEng::ZDEngine::onCommand(secretCommand.c_str())) {
        std::fprintf(stderr, "link_strangers: the engine refused the link secret\n");
        return 1;
    }
    const int port = engine.listenPort();

    Strangers strangers(port, options.strangers);
    strangers.start();
    std::this_thread::sleep_for(std::chrono::seconds(options.holdSeconds));

    int linked = 0, closed = 0, timedOut = 0;
    std::vector<double> times;
    for (int round = 0; round < options.rounds; ++round) {
        double ms = 0;
        const Outcome outcome = movieRound(port, options, host, ms);
        const char* what = outcome == Outcome::Linked ? "linked" : outcome == Outcome::Closed ? "closed" : "timed out";
        std::printf("round %d: %s after %.0f ms (stranger connects so far %ld)\n", round + 1, what, ms,
                    strangers.connects());
        std::fflush(stdout);
        if (outcome == Outcome::Linked) {
            ++linked;
            times.push_back(ms);
        } else if (outcome == Outcome::Closed) {
            ++closed;
        } else {
            ++timedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the old robot goes
    }
    strangers.stop();
    std::sort(times.begin(), times.end());
    const double minMs = times.empty() ? 0 : times.front();
    const double maxMs = times.empty() ? 0 : times.back();
    const double medianMs = times.empty() ? 0 : times[times.size() / 2];
    std::printf("link-strangers: strangers=%d secret=%d rounds=%d linked=%d closed=%d timed_out=%d min_ms=%.0f "
                "median_ms=%.0f max_ms=%.0f stranger_connects=%ld\n",
                options.strangers, options.secret ? 1 : 0, options.rounds, linked, closed, timedOut, minMs, medianMs,
                maxMs, strangers.connects());
    return linked == options.rounds ? 0 : 1;
}
