// What the engine's fuzz targets share, made once per process so an input costs only its own work: one
// engine (never started: no thread, no socket), a host listener that checks what the engine hands over,
// a clock that moves only when an input says so, and the settings document with every chore on, which
// robots borrow instead of copying it.
//
// An input never sees what an earlier one left: every input puts the clock back, starts from new robots
// (a robot is cheap; its document is lent, not copied) and leaves the registry empty, so a crash input
// reproduces when run alone.
// Single-threaded: libFuzzer and the replay driver run every input on one thread. The engine lock is
// taken wherever the engine's own callers take it.
#pragma once

#include <json/value.h>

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

// The process's engine, made on first use with the host listener installed. It is never started; the
// targets drive it through its server's listener, as the server's threads would.
ZDEng::ZDEngine& engine();
ZDEng::ZDEngineImpl& engineImpl();
norr::ManualClock& fuzzClock();
// Puts the clock back to a fixed start (time of day from `hour`), so inputs replay the same way.
void resetClock(int hour);

// The settings document with every switch on, lent to one robot at a time without a copy.
class FullDocument {
public:
    // Moves the document into `robot` as a settings command leaves it: stored, rebuild pending.
    static void lendTo(ZDEng::TaskRobot& robot);
    // Takes it back before the robot goes. A robot whose document was replaced meanwhile (a settings
    // command reached it) keeps that one, and the full document is made again for the next input.
    static void takeBackFrom(ZDEng::TaskRobot& robot);
};

// Sets `robot` up as a busy position that has completed its handshake as `robotId`: nothing awaited,
// auto-play on and already seen by the loop.
void makeBusy(ZDEng::TaskRobot& robot, int robotId);

// A new robot of its own (not in the registry), busy (makeBusy), with the full document lent and built
// into its task set (by a tick that runs no task). Gives the document back when it goes.
class BusyRobot {
public:
    BusyRobot(int sock, int robotId);
    ~BusyRobot();
    BusyRobot(const BusyRobot&) = delete;
    BusyRobot& operator=(const BusyRobot&) = delete;
    ZDEng::TaskRobot& operator*() { return *m_robot; }
    ZDEng::TaskRobot* operator->() { return m_robot.get(); }

private:
    std::unique_ptr<ZDEng::TaskRobot> m_robot;
};

// Little-endian reads from an input; zero past its end.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    // The next byte without taking it.
    std::uint8_t peek() const { return m_pos < m_size ? m_data[m_pos] : 0; }
    std::uint8_t byte();
    std::uint16_t u16();
    // Up to n bytes (fewer at the end of the input).
    std::string bytes(std::size_t n);
    // The bytes before the next `stop` byte (or the input's end); the stop byte is taken too.
    std::string upTo(std::uint8_t stop);

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace ZDEngFuzz
