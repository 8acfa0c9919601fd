// One robot driven the way the engine drives it, with no engine at all: reply packets into its
// dispatch, host commands into handleCommand, queue ticks on a manual clock, and every host command and
// line it gives its host (a RecordingHost) recorded in order. Tasks are queued as the settings build
// queues them (the catalogue label, refused when the send code is already queued), so each family can
// be tested on its own.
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
#include "RecordingHost.h"
#include "ZDEngine.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"
#include "task/BasicTask.h"
#include "task/PeriodicTask.h"
#include "task/TaskCatalogue.h"
#include "task/WatingTaskQueue.h"

namespace ZDEng::test {

// Monday 2024-05-06 10:00:00, the fixture's start. Ticks that move by whole seconds from tick 100000
// never leave remainder 1 modulo 5, so the queue's status line stays out of the way.
norr::LocalTime mondayMorning();

class RobotFixture : public ::testing::Test {
protected:
    // How the robot on socket kSock starts.
    enum class Start {
        Position1,  // set up as position 1 with nothing awaited (no handshake, nothing recorded)
        Fresh,      // as constructed: no id, awaiting the ready handshake
        Handshake,  // takes the ready handshake for `readyId` through its dispatch; the record is cleared
    };
    explicit RobotFixture(Start start = Start::Position1, int readyId = 0);
    ~RobotFixture() override;

    WatingTaskQueue& queue() { return *robot.m_pTaskQueue; }
    std::int32_t now() { return static_cast<std::int32_t>(clock.tickCount()); }

    // A reply packet with that code and body, as the server makes it for the robot's socket.
    static std::unique_ptr<ZD::Net::ZDPacket> packet(int code, const std::string& body) {
        return makePacket(code, body, kSock);
    }
    // A packet from the movie with that code and body, through the robot's dispatch.
    void receive(int code, const std::string& body) { robot.handlePacket(packet(code, body).get()); }
    // SetRun with isRun true, as the host sends it.
    void switchRunOn();
    // Queues T (with any extra constructor arguments) as the settings build does, labelled from its
    // catalogue entry. Returns it, or null when the queue refused it.
    template <class T, class... Args>
    T* enqueue(Args... args) {
        auto task = std::make_unique<T>(&robot, taskLabel(T::kEntry), args...);
        T* raw = task.get();
        return queue().add(std::move(task)) ? raw : nullptr;
    }
    // Moves the clock by `ms` and runs one queue tick.
    void tickAfter(std::uint32_t ms = 1000) {
        clock.advance(ms);
        queue().tick();
    }
    // The movie requests sent so far, byte for byte.
    std::vector<std::string> requests() const { return host.commands(MovieRequest); }

    static constexpr int kSock = 7;
    norr::ManualClock clock{100000, mondayMorning()};
    norr::ScopedClock clockScope{clock};
    RecordingHost host;
    TaskRobot robot{kSock, host};
};

// A task that sends the default request of a catalogue entry; periodic or one-shot by `Base`.
template <class Base>
class ProbeTaskOf : public Base {
public:
    ProbeTaskOf(TaskRobot* owner, const TaskEntry& entry, const char* utf8Name = nullptr)
        : Base(owner, norr::gbk(utf8Name ? utf8Name : entry.label), entry) {}
};
using ProbeTask = ProbeTaskOf<BasicTask>;
using ProbePeriodicTask = ProbeTaskOf<PeriodicTask>;

}  // namespace ZDEng::test
