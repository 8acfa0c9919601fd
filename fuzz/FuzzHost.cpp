#include "FuzzHost.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "JsonWriter.h"
#include "LinkLoad.h"
#include "robot/JsonRead.h"
#include "task/WatingTaskQueue.h"

namespace ZDEngFuzz {

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

void CheckingHost::onCommand(int robotId, int type, const char* data) {
    (void)robotId;
    require(data != nullptr);
    if (type == ZDEng::RobotReady || type == ZDEng::PlayerUpdate) {
        const ZDEng::PlayerInfo copy = *reinterpret_cast<const ZDEng::PlayerInfo*>(data);
        require(copy.nickName.size() < (1u << 20));
        return;
    }
    if (type == ZDEng::MovieRequest) {
        const std::size_t n = std::strlen(data);
        require(n > 1 && data[n - 1] == '\n');
        Json::Value request;
        int cmd = 0;
        require(norr::parseJson(std::string_view(data, n), request));
        require(ZDEng::jsonInt(request, "cmd", cmd) && cmd > 0);
        return;
    }
    require(type == ZDEng::GameMessage);
    (void)std::strlen(data);
}

void CheckingHost::onDebug(int, const char* text) { require(text != nullptr && std::strlen(text) < (1u << 20)); }

void CheckingHost::onLog(int, const char* text) { require(text != nullptr && std::strlen(text) < (1u << 20)); }

void FuzzEngine::tickAll() {
    std::vector<int> socks;
    for (const auto& entry : ZDEng::ZDEngineImpl::m_hashRobotBySock) socks.push_back(entry.first);
    for (int sock : socks) {
        if (auto* robot = dynamic_cast<ZDEng::TaskRobot*>(findRobotBySock(sock))) robot->tick();
    }
}

void FuzzEngine::clearRobots() { ZDEng::ZDEngineImpl::m_hashRobotBySock.clear(); }

norr::ManualClock& fuzzClock() {
    static norr::ManualClock clock;
    static norr::ScopedClock installed(clock);
    return clock;
}

FuzzEngine& engine() {
    static CheckingHost host;
    static FuzzEngine* theEngine = [] {
        fuzzClock();
        auto* e = new FuzzEngine();  // lives as long as the process, like the host's engine
        e->setZDEngineListener(&host);
        return e;
    }();
    return *theEngine;
}

void resetClock(int hour) {
    norr::ManualClock& clock = fuzzClock();
    clock.setTicks(1000);
    norr::LocalTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 14;
    t.dayOfWeek = 1;
    clock.setLocalTime(t);
    clock.setTimeOfDay(hour % 24, 0);
}

std::unique_ptr<ZDEng::TaskRobot> busyRobot(int sock, int robotId, const Json::Value* confs) {
    engine();
    auto robot = std::make_unique<ZDEng::TaskRobot>(sock);
    robot->m_robotId = robotId;
    robot->m_awaitCode = 0;
    static const Json::Value full = ZDEngLoad::fullSettingsDocument();
    robot->m_confs = confs ? *confs : full;
    robot->m_rebuildPending = true;
    robot->m_started = true;
    robot->m_running = 1;
    robot->tick();
    return robot;
}

std::uint8_t InputReader::byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

std::uint16_t InputReader::u16() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::string InputReader::bytes(std::size_t n) {
    const std::size_t take = m_pos < m_size ? std::min(n, m_size - m_pos) : 0;
    std::string out(reinterpret_cast<const char*>(m_data) + m_pos, take);
    m_pos += take;
    return out;
}

}  // namespace ZDEngFuzz
