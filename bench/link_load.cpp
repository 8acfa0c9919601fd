// The link benchmark: how fast the real engine takes frames off the local link, measured against two
// plain readers doing the least the job needs, plus the engine's latency, idle cost and memory per robot.
//
//   link_load [--conns C] [--frames F] [--robots R] [--latency-seconds S] [--idle-seconds I]
//
// Phases, each with an engine of its own on a free loopback port:
//   memory      R robots (default 50) handshaken, each given the settings document with every chore on;
//               the resident set's growth divided by R once every task set is built
//   idle        5 handshaken robots, auto-play off: the process's CPU time over I seconds (default 10)
//   latency     5 connections sending 1000 frames/s in all for S seconds (default 5): from each frame's
//               write to its handler on the dispatch thread (the player-information reply's PlayerUpdate)
//   throughput  C connections (default 5) each stream F replies (default 20000) as fast as the socket
//               takes them: the mix a playing robot gets (ZDEngLoad::robotReply: player information of
//               about 480 bytes and of about 3 KB, the chores' states and outcomes of several codes);
//               then the same bytes through each of the two plain readers below
// The plain readers: one thread, epoll (WSAPoll on Windows), 64 KiB reads, headers parsed, every body parsed, nothing queued,
// no robot and no reply handler. They differ only in the parse:
//   reference    jsoncpp's reader set as the link's, into a fresh Json::Value a frame: what the link did
//                before the engine had a parser of its own; `ratio` is the engine over it, so it mixes
//                the parsers' difference with the engine's threads and hand-off
//   same parser  the engine's own body parser (ZD::Net::parseBody: simdjson, with jsoncpp where that
//                declines) into one Json::Value reused from frame to frame, as the engine reuses a
//                packet's; `ratio_same_parser` is the engine over it, which leaves what the engine's
//                threads, hand-off, robots and handlers cost
// Each throughput figure comes with the process's CPU time per frame in that phase (all its threads, the
// writers included), which shows the work done apart from how much of the machine the run was given.
// The last line sums it up:
//   link-load: conns=C frames=N engine_fps=X reference_fps=Y ratio=Z p50_us=A p99_us=B idle_cpu_pct=I
//              rss_kib_per_robot=R engine_cpu_us=E reference_cpu_us=F same_parser_fps=S
//              ratio_same_parser=Q same_parser_cpu_us=G
#include <json/reader.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CWinCriticalLock.h"
#include "Gbk.h"
#include "LinkLoad.h"
#include "LinkLoadPlatform.h"
#include "SocketSystem.h"
#include "ZDEngine.h"
#include "ZDEngineImpl.h"
#include "net/Frame.h"
#include "net/JsonBody.h"
#include "net/SocketLibrary.h"
#include "net/ThreadCache.h"
#include "robot/ReadyIds.h"
#include "robot/TaskRobot.h"
#include "task/WatingTaskQueue.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int conns = 5;
    int frames = 20000;
    int robots = 50;
    int latencySeconds = 5;
    int idleSeconds = 10;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "link_load: %s\n", what.c_str());
    std::exit(1);
}

// A count of frames that one waiter can sleep on until it reaches a number (one wake, so the waiting
// costs the measured run nothing per frame). count() on the engine's threads, waitFor on the bench's.
class FrameCount {
public:
    void count() {
        if (++m_count == m_awaited.load()) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_reached.notify_all();
        }
    }
    long value() const { return m_count.load(); }
    void waitFor(long count, const char* what) {
        m_awaited = count;
        std::unique_lock<std::mutex> guard(m_mutex);
        if (!m_reached.wait_for(guard, std::chrono::seconds(120), [&] { return m_count.load() >= count; }))
            fail(std::string("timed out waiting for ") + what);
    }

private:
    std::atomic<long> m_count{0};
    std::atomic<long> m_awaited{-1};
    std::mutex m_mutex;
    std::condition_variable m_reached;
};

// The host's side: counts the player updates, every frame the dispatch thread takes (its "recv from
// network" debug line, written just before the frame's reply handlers run) and the replies the handlers
// found malformed (none may be: the stream is to take the handlers' real roads), and stamps the
// handler's time of each numbered player-information reply. Called on the engine's threads; the counters are
// atomics, the stamps are written by the dispatch thread only and read after the phase is over.
class BenchHost : public ZDEng::ZDEngineListener {
public:
    void onCommand(int, int type, const char* data) override {
        if (type == ZDEng::RobotReady) {
            ++ready;
        } else if (type == ZDEng::PlayerUpdate) {
            const auto* player = reinterpret_cast<const ZDEng::PlayerInfo*>(data);
            if (stamps && player->exp >= 0 && static_cast<std::size_t>(player->exp) < stamps->size())
                (*stamps)[static_cast<std::size_t>(player->exp)] = Clock::now();
            handled.count();
        }
    }
    void onDebug(int, const char* text) override {
        static constexpr char kReceived[] = "recv from network : ";
        if (std::strncmp(text, kReceived, sizeof kReceived - 1) == 0) {
            received.count();
        } else if (std::strcmp(text, m_malformedText) == 0) {
            ++malformed;
        }
    }
    void onLog(int, const char*) override {}

    std::atomic<int> ready{0};
    FrameCount handled;   // player updates
    FrameCount received;  // frames of any code taken by the dispatch thread
    std::atomic<long> malformed{0};
    std::vector<Clock::time_point>* stamps = nullptr;

private:
    const char* m_malformedText = norr::gbk("回复格式错误");
};

// The engine with its robots opened to the benchmark (read under the engine lock).
class BenchEngine : public ZDEng::ZDEngine {
public:
    // True once every robot has built its task set and holds more than `tasks` tasks.
    bool taskSetsBuilt(std::size_t robots, std::size_t tasks) {
        ScopedLock hold(ZDEng::ZDEngineImpl::of(*this).engineLock());
        const auto& registry = ZDEng::ZDEngineImpl::m_hashRobotBySock;
        if (registry.size() != robots) return false;
        for (const auto& [sock, robot] : registry) {
            auto* taskRobot = dynamic_cast<ZDEng::TaskRobot*>(robot.get());
            if (!taskRobot || taskRobot->m_rebuildPending || taskRobot->m_pTaskQueue->size() <= tasks) return false;
        }
        return true;
    }
};

using ZD::Net::sys::closeSocket;

int connectTo(int port) {
    const int fd = ZD::Net::sys::openStreamSocket(false);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("cannot connect");
    LinkLoadPlatform::setNoDelay(fd);
    return fd;
}

void writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const long n = ZD::Net::sys::sendBytes(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) fail("write failed");
        done += static_cast<std::size_t>(n);
    }
}

template <class Pred>
void waitFor(Pred done, const char* what, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) fail(std::string("timed out waiting for ") + what);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

using LinkLoadPlatform::cpuSeconds;
using LinkLoadPlatform::residentKib;

// An engine started on a free port with `n` handshaken movies.
struct RunningEngine {
    BenchHost host;
    std::unique_ptr<BenchEngine> engine;
    std::vector<int> fds;

    explicit RunningEngine(int n) {
        engine = std::make_unique<BenchEngine>();
        engine->setZDEngineListener(&host);
        engine->setListenPort(0);
        if (!engine->start()) fail("the engine does not start");
        for (int i = 0; i < n; ++i) {
            fds.push_back(connectTo(engine->listenPort()));
            writeAll(fds.back(), ZD::Net::encodeFrame(4097, ZDEngLoad::readyBody(i + 1)));
        }
        waitFor([&] { return host.ready.load() == n; }, "the handshakes");
    }
    ~RunningEngine() {
        for (int fd : fds) closeSocket(fd);
        engine.reset();
    }
};

long memoryPerRobot(const Options& o) {
    BenchHost host;
    auto engine = std::make_unique<BenchEngine>();
    engine->setZDEngineListener(&host);
    engine->setListenPort(0);
    if (!engine->start()) fail("the engine does not start");
    // One robot first, so what every engine allocates once (parsers, buffers) is not counted.
    std::vector<int> fds{connectTo(engine->listenPort())};
    writeAll(fds[0], ZD::Net::encodeFrame(4097, ZDEngLoad::readyBody(1)));
    waitFor([&] { return host.ready.load() == 1; }, "the first handshake");
    ZDEng::ZDEngine::onCommand(ZDEngLoad::setConfsCommand(1, ZDEngLoad::fullSettingsDocument()).c_str());
    waitFor([&] { return engine->taskSetsBuilt(1, 2); }, "the first task set");
    const long before = residentKib();
    for (int i = 2; i <= o.robots + 1; ++i) {
        fds.push_back(connectTo(engine->listenPort()));
        writeAll(fds.back(), ZD::Net::encodeFrame(4097, ZDEngLoad::readyBody(i)));
    }
    waitFor([&] { return host.ready.load() == o.robots + 1; }, "the handshakes");
    const Json::Value full = ZDEngLoad::fullSettingsDocument();
    for (int i = 2; i <= o.robots + 1; ++i) ZDEng::ZDEngine::onCommand(ZDEngLoad::setConfsCommand(i, full).c_str());
    waitFor([&] { return engine->taskSetsBuilt(static_cast<std::size_t>(o.robots) + 1, 2); }, "the task sets");
    const long after = residentKib();
    for (int fd : fds) closeSocket(fd);
    engine.reset();
    return (after - before) / o.robots;
}

double idleCpuPercent(const Options& o) {
    RunningEngine running(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.idleSeconds));
    const double cpu = cpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    return 100.0 * cpu / wall;
}

// p50 and p99 in microseconds.
std::pair<long, long> latency(const Options& o) {
    RunningEngine running(5);
    const int total = 1000 * o.latencySeconds;
    std::vector<Clock::time_point> written(static_cast<std::size_t>(total));
    std::vector<Clock::time_point> handled(static_cast<std::size_t>(total));
    running.host.stamps = &handled;
    std::vector<std::string> frames;
    for (int seq = 0; seq < total; ++seq) frames.push_back(ZD::Net::encodeFrame(4098, ZDEngLoad::playerInfoBody(seq)));
    const long before = running.host.handled.value();
    const auto start = Clock::now();
    for (int seq = 0; seq < total; ++seq) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000L * seq));
        written[static_cast<std::size_t>(seq)] = Clock::now();
        writeAll(running.fds[static_cast<std::size_t>(seq % 5)], frames[static_cast<std::size_t>(seq)]);
    }
    running.host.handled.waitFor(before + total, "the latency frames");
    running.host.stamps = nullptr;
    std::vector<long> micros;
    for (int seq = 0; seq < total; ++seq) {
        const auto i = static_cast<std::size_t>(seq);
        micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(handled[i] - written[i]).count());
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 99 / 100]};
}

// Each connection's whole stream: F replies of the robots' mix, pre-encoded so writing costs little. Each
// connection starts at another place in the mix, so the shapes come interleaved across connections.
std::vector<std::string> streams(const Options& o) {
    std::vector<std::string> out(static_cast<std::size_t>(o.conns));
    for (int c = 0; c < o.conns; ++c) {
        for (int f = 0; f < o.frames; ++f) {
            const ZDEngLoad::ReplyFrame reply = ZDEngLoad::robotReply(f + 3 * c);
            out[static_cast<std::size_t>(c)] += ZD::Net::encodeFrame(reply.code, reply.body);
        }
    }
    return out;
}

// Writes every stream on its own connection, one thread each; returns when all are written.
void writeStreams(const std::vector<int>& fds, const std::vector<std::string>& data) {
    std::vector<std::thread> writers;
    for (std::size_t c = 0; c < fds.size(); ++c) writers.emplace_back([&, c] { writeAll(fds[c], data[c]); });
    for (auto& w : writers) w.join();
}

// Frames per second, and the process's CPU microseconds per frame.
struct Throughput {
    double fps = 0;
    double cpuMicros = 0;
};

// Measures from construction to done(): wall time and the process's CPU time over `frames`.
class PhaseMeter {
public:
    explicit PhaseMeter(long frames) : m_frames(static_cast<double>(frames)) {}
    Throughput done() const {
        const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
        return {m_frames / seconds, (cpuSeconds() - m_cpu) * 1e6 / m_frames};
    }

private:
    double m_frames;
    Clock::time_point m_start = Clock::now();
    double m_cpu = cpuSeconds();
};

Throughput engineThroughput(const Options& o, const std::vector<std::string>& data) {
    RunningEngine running(o.conns);
    const long total = static_cast<long>(o.conns) * o.frames;
    const PhaseMeter meter(total);
    std::thread writer([&] { writeStreams(running.fds, data); });
    running.host.received.waitFor(running.host.received.value() + total, "the engine's frames");
    const Throughput result = meter.done();
    writer.join();
    if (running.host.malformed.load() != 0)
        fail(std::to_string(running.host.malformed.load()) + " replies of the stream were malformed to the robots");
    return result;
}

// A plain reader: one thread, epoll (WSAPoll on Windows), 64 KiB reads, headers parsed, bodies parsed by `parse` (true when
// the body is a JSON object), nothing queued.
template <class Parse>
Throughput readerThroughput(const Options& o, const std::vector<std::string>& data, Parse parse) {
    const int listener = ZD::Net::sys::openStreamSocket(false);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ZD::Net::sys::SocketLength size = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        fail("the reference cannot listen");
    std::vector<int> clients;
    std::vector<int> peers;
    for (int c = 0; c < o.conns; ++c) {
        clients.push_back(connectTo(ntohs(addr.sin_port)));
        peers.push_back(ZD::Net::sys::acceptNonBlocking(listener, nullptr, nullptr));
    }
    const long total = static_cast<long>(o.conns) * o.frames;
    const PhaseMeter meter(total);
    std::thread writer([&] { writeStreams(clients, data); });

    LinkLoadPlatform::ReadableWait poll(peers);
    std::vector<std::string> pending(peers.size());
    std::vector<char> buffer(64 * 1024);
    long frames = 0;
    long parsed = 0;
    std::vector<std::size_t> ready;
    while (frames < total) {
        poll.wait(1000, ready);
        for (const std::size_t i : ready) {
            const long got = ZD::Net::sys::receiveBytes(peers[i], buffer.data(), buffer.size());
            if (got <= 0) continue;
            std::string& in = pending[i];
            in.append(buffer.data(), static_cast<std::size_t>(got));
            std::size_t at = 0;
            while (in.size() - at >= 8) {
                std::uint32_t length = 0;
                std::memcpy(&length, in.data() + at + 4, 4);
                length = ntohl(length);
                if (in.size() - at < 8 + length) break;
                if (parse(std::string_view(in.data() + at + 8, length))) ++parsed;
                ++frames;
                at += 8 + length;
            }
            in.erase(0, at);
        }
    }
    const Throughput result = meter.done();
    writer.join();
    if (parsed != total) fail("a plain reader parsed " + std::to_string(parsed) + " of " + std::to_string(total));
    for (int fd : clients) closeSocket(fd);
    for (int fd : peers) closeSocket(fd);
    closeSocket(listener);
    return result;
}

// The reference: jsoncpp's reader, set as the link's, into a fresh value a frame.
Throughput referenceThroughput(const Options& o, const std::vector<std::string>& data) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return readerThroughput(o, data, [&](std::string_view body) {
        Json::Value value;
        std::string errors;
        return reader->parse(body.data(), body.data() + body.size(), &value, &errors) && value.isObject();
    });
}

// The same-parser reader: the engine's body parser into one value reused from frame to frame, with
// parsers kept from one frame to the next as an engine thread keeps them.
Throughput sameParserThroughput(const Options& o, const std::vector<std::string>& data) {
    ZD::Net::ThreadCache cache;
    const ZD::Net::ThreadCache::Binding bound(cache);
    Json::Value reused;
    return readerThroughput(o, data, [&](std::string_view body) {
        return ZD::Net::parseBody(body, reused) && reused.isObject();
    });
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (value <= 0) fail("bad value for " + name);
        if (name == "--conns") o.conns = std::min(value, 99);
        else if (name == "--frames") o.frames = value;
        else if (name == "--robots") o.robots = std::min(value, 98);
        else if (name == "--latency-seconds") o.latencySeconds = value;
        else if (name == "--idle-seconds") o.idleSeconds = value;
        else fail("unknown option " + name);
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    const ZD::Net::SocketLibrary sockets;  // the plain readers' sockets live outside any engine
    // Every movie here reports an id of its own, far more than the program's five positions.
    const ZDEng::ScopedHighestReadyId manyMovies(std::numeric_limits<int>::max());
    const long rssPerRobot = memoryPerRobot(o);
    std::printf("memory: %ld KiB resident per robot with a full task set (%d robots)\n", rssPerRobot, o.robots);
    std::fflush(stdout);
    const double idle = idleCpuPercent(o);
    std::printf("idle: %.3f%% of one core over %d s with 5 robots\n", idle, o.idleSeconds);
    std::fflush(stdout);
    const auto [p50, p99] = latency(o);
    std::printf("latency: p50 %ld us, p99 %ld us at 1000 frames/s over 5 connections\n", p50, p99);
    std::fflush(stdout);
    const std::vector<std::string> data = streams(o);
    std::size_t bytes = 0;
    for (const std::string& stream : data) bytes += stream.size();
    std::printf("stream: %d replies a connection from a mix of %d, %.0f bytes a frame with its header\n", o.frames,
                ZDEngLoad::kReplyMixLength, static_cast<double>(bytes) / (static_cast<double>(o.conns) * o.frames));
    const Throughput engine = engineThroughput(o, data);
    const Throughput reference = referenceThroughput(o, data);
    const Throughput sameParser = sameParserThroughput(o, data);
    std::printf("throughput: engine %.0f frames/s (%.1f us CPU a frame), reference %.0f frames/s (%.1f us CPU a frame)\n",
                engine.fps, engine.cpuMicros, reference.fps, reference.cpuMicros);
    std::printf("throughput: same-parser reader %.0f frames/s (%.1f us CPU a frame)\n", sameParser.fps,
                sameParser.cpuMicros);
    std::printf("link-load: conns=%d frames=%ld engine_fps=%.0f reference_fps=%.0f ratio=%.2f p50_us=%ld p99_us=%ld "
                "idle_cpu_pct=%.2f rss_kib_per_robot=%ld engine_cpu_us=%.1f reference_cpu_us=%.1f "
                "same_parser_fps=%.0f ratio_same_parser=%.2f same_parser_cpu_us=%.1f\n",
                o.conns, static_cast<long>(o.conns) * o.frames, engine.fps, reference.fps, engine.fps / reference.fps,
                p50, p99, idle, rssPerRobot, engine.cpuMicros, reference.cpuMicros, sameParser.fps,
                engine.fps / sameParser.fps, sameParser.cpuMicros);
    return 0;
}
