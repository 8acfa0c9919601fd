// What the machine itself makes a frame wait at 1000 frames/s, without the engine: the same two
// wake-ups a frame of the link waits for (a thread asleep in poll woken by loopback TCP data, then a
// second thread asleep on a condition variable woken by the first), with nothing else done.
//
//   wake_chain [--messages N]
//
// A writer sends N messages of 400 bytes (default 3000), one every millisecond, over a loopback TCP
// connection with TCP_NODELAY, as link_load's latency phase does. A reader thread sleeps in poll, reads
// what came and hands the count over to a second thread under a mutex, waking it only when it waits
// (as the link's network thread hands frames to the dispatch thread). Three runs:
//   read    the time from a message's write until the reader has read it (one wake-up)
//   chain   until the second thread has taken it, the second thread free to run on any CPU
//   kept    the same, the second thread placed as the link's dispatch thread places itself
//           (DispatchPlacement: on the CPU the reader last woke on while the link is quiet)
// One line sums it up (microseconds):
//   wake-chain: messages=N read_p50_us=A read_p99_us=B chain_p50_us=C chain_p99_us=D kept_p50_us=E kept_p99_us=F
// Linux only.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ThreadPlacement.h"
#include "net/DispatchPlacement.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMessage = 400;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "wake_chain: %s\n", what);
    std::exit(1);
}

struct Connection {
    int writer = -1;
    int reader = -1;
    Connection() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            fail("cannot listen");
        writer = ::socket(AF_INET, SOCK_STREAM, 0);
        if (writer < 0 || ::connect(writer, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("cannot connect");
        const int one = 1;
        ::setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        reader = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        if (reader < 0) fail("cannot accept");
    }
    ~Connection() {
        ::close(writer);
        ::close(reader);
    }
};

enum class Mode { Read, Chain, Kept };

std::pair<long, long> percentiles(std::vector<long> micros) {
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 99 / 100]};
}

// p50 and p99 in microseconds from each message's write to where the mode stops its clock.
std::pair<long, long> run(Mode mode, int messages) {
    Connection link;
    const auto n = static_cast<std::size_t>(messages);
    std::vector<Clock::time_point> written(n), done(n);
    std::mutex mutex;
    std::condition_variable handed;
    std::size_t handedCount = 0;  // guarded by mutex
    bool waiting = false;         // guarded by mutex
    Clock::time_point wokenAt;    // guarded by mutex: the last hand-over that woke the second thread
    std::atomic<int> readerCpu{-1};

    std::thread second;
    if (mode != Mode::Read) {
        second = std::thread([&] {
            ZD::Net::DispatchPlacement placement;
            std::size_t taken = 0;
            while (taken < n) {
                const auto from = Clock::now();
                bool slept = false;
                std::size_t upTo = 0;
                Clock::time_point handedAt;
                {
                    std::unique_lock<std::mutex> guard(mutex);
                    waiting = true;
                    while (handedCount == taken) {
                        slept = true;
                        handed.wait(guard);
                    }
                    waiting = false;
                    upTo = handedCount;
                    handedAt = wokenAt;
                }
                const auto now = Clock::now();
                for (; taken < upTo; ++taken) done[taken] = now;
                if (mode == Mode::Kept) placement.tookBatch(now, from, slept, handedAt, readerCpu.load());
            }
        });
    }
    std::thread reader([&] {
        std::vector<char> buffer(64 * 1024);
        std::size_t bytes = 0;
        while (bytes < n * kMessage) {
            pollfd entry{link.reader, POLLIN, 0};
            if (::poll(&entry, 1, -1) < 0) fail("poll failed");
            readerCpu = ZD::Net::sys::currentCpu();
            const long got = ::read(link.reader, buffer.data(), buffer.size());
            if (got <= 0) fail("read failed");
            const std::size_t before = bytes / kMessage;
            bytes += static_cast<std::size_t>(got);
            const std::size_t whole = bytes / kMessage;
            if (mode == Mode::Read) {
                const auto now = Clock::now();
                for (std::size_t i = before; i < whole; ++i) done[i] = now;
                continue;
            }
            bool wake = false;
            {
                std::lock_guard<std::mutex> guard(mutex);
                handedCount = whole;
                wake = waiting;
                if (wake) wokenAt = Clock::now();
            }
            if (wake) handed.notify_one();
        }
    });

    const std::string message(kMessage, 'm');
    const auto start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long>(i)));
        written[i] = Clock::now();
        if (::write(link.writer, message.data(), message.size()) != static_cast<long>(message.size())) fail("write failed");
    }
    reader.join();
    if (second.joinable()) second.join();
    std::vector<long> micros;
    for (std::size_t i = 0; i < n; ++i)
        micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(done[i] - written[i]).count());
    return percentiles(std::move(micros));
}

}  // namespace

int main(int argc, char** argv) {
    int messages = 3000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--messages") == 0 && i + 1 < argc) {
            messages = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: wake_chain [--messages N]\n");
            return 2;
        }
    }
    if (messages < 100) fail("--messages takes at least 100");
    const auto [readP50, readP99] = run(Mode::Read, messages);
    const auto [chainP50, chainP99] = run(Mode::Chain, messages);
    const auto [keptP50, keptP99] = run(Mode::Kept, messages);
    std::printf("wake-chain: messages=%d read_p50_us=%ld read_p99_us=%ld chain_p50_us=%ld chain_p99_us=%ld "
                "kept_p50_us=%ld kept_p99_us=%ld\n",
                messages, readP50, readP99, chainP50, chainP99, keptP50, keptP99);
    return 0;
}
