// Test support for tasks and queues: an engine with a listener that records every host command, debug
// and log line in order, a manual clock, and a robot whose queue the test drives by hand.
// Single-threaded: everything runs on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "Gbk.h"
#include "ZDEngine.h"
#include "net/ZDPacket.h"
#include "robot/TaskRobot.h"
#include "task/BasicTask.h"
#include "task/PeriodicTask.h"
#include "task/WatingTaskQueue.h"

namespace ZDEng::test {

struct HostEvent {
    enum Kind { Command, Debug, Log } kind;
    int robotId;
    int type;          // command type; 0 for lines
    std::string text;  // the line, the command text, or for record commands the record's nickName
    PlayerInfo record;  // copied for RobotReady and PlayerUpdate
};

class RecordingListener : public ZDEngineListener {
public:
    void onCommand(int robotId, int type, const char* data) override {
        HostEvent e{HostEvent::Command, robotId, type, {}, {}};
        if (type == RobotReady || type == PlayerUpdate) {
            e.record = *reinterpret_cast<const PlayerInfo*>(data);
            e.text = e.record.nickName;
        } else {
            e.text = data;
        }
        events.push_back(std::move(e));
    }
    void onDebug(int robotId, const char* text) override { events.push_back({HostEvent::Debug, robotId, 0, text, {}}); }
    void onLog(int robotId, const char* text) override { events.push_back({HostEvent::Log, robotId, 0, text, {}}); }

    // The texts of the commands of one type, in order.
    std::vector<std::string> commands(int type) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind == HostEvent::Command && e.type == type) out.push_back(e.text);
        return out;
    }
    std::vector<std::string> lines(HostEvent::Kind kind) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
    // The "cmd" codes of the movie requests sent so far, in order.
    std::vector<int> sentCodes() const;

    std::vector<HostEvent> events;
};

// A robot (id 1, handshake done, nothing awaited) with its queue, an engine that reports to `host`,
// and a manual clock starting at tick 100000, 2024-05-06 10:00:00.
class TaskFixture : public ::testing::Test {
protected:
    TaskFixture();
    ~TaskFixture() override;

    WatingTaskQueue& queue() { return *robot.m_pTaskQueue; }
    // Moves the clock and ticks the queue once.
    void tickAfter(std::uint32_t ms) {
        clock.advance(ms);
        queue().tick();
    }
    std::int32_t now() { return static_cast<std::int32_t>(clock.tickCount()); }
    // A reply packet with that code and body.
    static std::unique_ptr<ZD::Net::ZDPacket> packet(int code, const std::string& body);

    norr::ManualClock clock;
    norr::ScopedClock clockScope{clock};
    ZDEngine engine;
    RecordingListener host;
    TaskRobot robot{-1};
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
