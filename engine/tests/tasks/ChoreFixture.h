// A robot after its handshake, driven the way the engine drives it: reply packets into handlePacket,
// settings through SetConfs, and queue ticks on a manual clock. The host's side is core's recording
// listener; lines are read back as UTF-8. Tasks are queued as the settings build queues them (the
// catalogue label, refused when the send code is already queued), so each family is tested on its own.
// Single-threaded: everything runs on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "EngineHarness.h"
#include "Gbk.h"
#include "ZDEngine.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"
#include "task/TaskCatalogue.h"
#include "task/WatingTaskQueue.h"

namespace ZDEngTest {

// Monday 2024-05-06 10:00:00, tick 100000: every tick of the fixture moves by whole seconds, so the
// timer never leaves remainder 1 modulo 5 and the queue's status line stays out of the way.
norr::LocalTime mondayMorning();

class ChoreFixture : public ::testing::Test {
protected:
    ChoreFixture();

    ZDEng::WatingTaskQueue& queue() { return *robot.m_pTaskQueue; }
    std::int32_t now() { return static_cast<std::int32_t>(clock.tickCount()); }

    // A packet from the movie with that code and body, through the robot's dispatch.
    void receive(int code, const std::string& body);
    // A well-formed envelope reply with that result (and any extra members, e.g. R"("data":{...})").
    void receiveEnvelope(int code, int result, const std::string& extra = "");
    // The player's gold as a player-information reply brings it.
    void receiveGold(int gold);
    // SetConfs with `confs` (a JSON object text, UTF-8 keys). The rebuild it asks for belongs to the
    // robot's tick; this fixture ticks the queue alone, so the queue holds what the test queued.
    void configure(const std::string& confsUtf8);
    // Queues a task as the settings build does. Returns it, or null when refused.
    template <class T>
    T* enqueue(const ZDEng::TaskEntry& entry) {
        auto task = std::make_unique<T>(&robot, ZDEng::taskLabel(entry));
        T* raw = task.get();
        return queue().add(std::move(task)) ? raw : nullptr;
    }
    // Moves the clock by `ms` and runs one queue tick.
    void tickAfter(std::uint32_t ms = 1000);

    // Forgets what the host has received so far.
    void clearHost() { host.clear(); }
    // The movie requests sent since the last clearHost, byte for byte.
    std::vector<std::string> requests() const;
    // Debug and log lines since the last clearHost, as "D:text" / "L:text" in UTF-8, leaving out the
    // queue's own bookkeeping lines ("add task: ", "del task: ", the task name and "正在执行: " lines
    // that every send writes).
    std::vector<std::string> lines() const;
    // Every debug and log line, bookkeeping included.
    std::vector<std::string> allLines() const;

    norr::ManualClock clock{100000, mondayMorning()};
    norr::ScopedClock useClock{clock};
    RecordingListener host;
    ZDEng::ZDEngine engine;  // not started: it only carries the robot's output to the host
    ZDEng::TaskRobot robot{7};
};

}  // namespace ZDEngTest
