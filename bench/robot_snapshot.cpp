// The host's robot snapshot of a robot with the fullest task set, as text (ZDEngine::describeRobot, for
// tools and the web API) and as values (ZDEngine::snapshotRobot, the program's look a second): the cost
// of one call, the engine lock included. A Google Benchmark
// program, never run by ctest:
//   cmake --build build --target robot_snapshot && build/bench/robot_snapshot
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LinkLoad.h"
#include "ZDEngine.h"
#include "ZDEngineImpl.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"
#include "task/WatingTaskQueue.h"

namespace {

// The engine, not started (no threads, no port), with its registry opened to the benchmark.
class SnapshotEngine : public ZDEng::ZDEngine {
public:
    using ZDEngine::addRobot;
    static ZDEng::BasicRobot* findRobotBySock(int sock) { return ZDEng::ZDEngineImpl::findRobotBySock(sock); }
};

// A robot for `sock`, handshaken as position 1, every chore switched on and its task set built.
ZDEng::TaskRobot& busyRobot(SnapshotEngine& engine, int sock) {
    engine.addRobot(sock);
    auto& robot = dynamic_cast<ZDEng::TaskRobot&>(*engine.findRobotBySock(sock));
    ZD::Net::ZDPacketImpl handshake;
    const std::string body = ZDEngLoad::readyBody(1);
    handshake.setSock(sock);
    handshake.setCode(4097);
    handshake.setBody(body.data(), static_cast<int>(body.size()));
    robot.handlePacket(&handshake);
    ZDEng::ZDEngine::onCommand(ZDEngLoad::setConfsCommand(1, ZDEngLoad::fullSettingsDocument()).c_str());
    ZDEng::ZDEngine::onCommand(ZDEngLoad::setRunCommand(1, true).c_str());
    robot.tick();  // builds the task set
    return robot;
}

void describeRobotWithAFullTaskSet(benchmark::State& state) {
    SnapshotEngine engine;
    const ZDEng::TaskRobot& robot = busyRobot(engine, 7);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string snapshot = ZDEng::ZDEngine::describeRobot(1);
        bytes = snapshot.size();
        benchmark::DoNotOptimize(snapshot.data());
    }
    state.counters["tasks"] = static_cast<double>(robot.m_pTaskQueue->size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The values, into one snapshot kept between calls (its task list's room reused).
void snapshotRobotWithAFullTaskSet(benchmark::State& state) {
    SnapshotEngine engine;
    const ZDEng::TaskRobot& robot = busyRobot(engine, 7);
    ZDEng::RobotSnapshot snapshot;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZDEng::ZDEngine::snapshotRobot(1, snapshot));
        benchmark::DoNotOptimize(snapshot.tasks.data());
    }
    state.counters["tasks"] = static_cast<double>(robot.m_pTaskQueue->size());
}

}  // namespace

BENCHMARK(describeRobotWithAFullTaskSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshotRobotWithAFullTaskSet)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
