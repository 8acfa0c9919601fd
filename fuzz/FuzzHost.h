// What every engine fuzz target shares: one engine per process (never started, so no thread and no
// port; its class-wide state is what robots report through), a host listener that checks what the
// engine hands over, a clock that moves only when an input says so, and a robot set up as a busy
// position: handshaken, every chore switched on, auto-play on.
// Single-threaded: libFuzzer runs every input on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Clock.h"
#include "ZDEngine.h"
#include "ZDEngineImpl.h"
#include "robot/TaskRobot.h"

namespace ZDEngFuzz {

// Checks every callback: texts are readable to their end; a movie request is compact JSON with an
// integer "cmd" and a closing line feed; a player record can be copied. A broken promise aborts, which
// libFuzzer reports as a crash.
class CheckingHost : public ZDEng::ZDEngineListener {
public:
    void onCommand(int robotId, int type, const char* data) override;
    void onDebug(int robotId, const char* text) override;
    void onLog(int robotId, const char* text) override;
};

// The engine with its registry (ZDEngineImpl) opened to the targets.
class FuzzEngine : public ZDEng::ZDEngine {
public:
    using ZDEngine::addRobot;
    using ZDEngine::delRobot;
    static ZDEng::BasicRobot* findRobotBySock(int sock) { return ZDEng::ZDEngineImpl::findRobotBySock(sock); }
    // Ticks every registered robot as the loop does, whatever the engine state.
    void tickAll();
    // Drops every robot.
    void clearRobots();
};

// The process's engine, its host and its clock, made on first use.
FuzzEngine& engine();
norr::ManualClock& fuzzClock();
// Puts the clock back to a fixed start (time of day from `hour`), so inputs replay the same way.
void resetClock(int hour);

// A robot for `sock` that has completed its handshake as position `robotId`, holds `confs` (the full
// document when null), has built its task set and has auto-play on.
std::unique_ptr<ZDEng::TaskRobot> busyRobot(int sock, int robotId, const Json::Value* confs = nullptr);

// Little-endian reads from an input; zero past its end.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    std::uint8_t byte();
    std::uint16_t u16();
    // Up to n bytes (fewer at the end of the input).
    std::string bytes(std::size_t n);

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace ZDEngFuzz
