// The battle, dungeon and farm scenarios: a robot with auto-play on, driven only through its public
// surface (settings document, its own ticks, reply packets) under a manual clock, with every host
// command and line recorded in order. Single-threaded: everything runs on the test's thread.
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RobotFixture.h"
#include "SettingsKeys.h"

namespace ZDEng::test {

namespace keys = norr::SettingsKeys;

// Names a parameterised case by its `name` member.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& p) const {
        return p.param.name;
    }
};

// Names a parameterised case "CaseN" by its place in its table, for tables whose cases carry no name:
// ctest would otherwise name each case by the bytes of its value, which hold addresses.
struct CaseNumber {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& p) const {
        return "Case" + std::to_string(p.index);
    }
};

class PlayingRobotTest : public RobotFixture {
protected:
    PlayingRobotTest() {
        switchRunOn();
        host.clear();
    }

    // One setting of the robot's current document (sections and keys are the GBK constants).
    void setting(const char* section, const char* key, int value) { robot.m_confs[section][key] = value; }
    void setTime(int hour, int minute, int second = 0) { clock.setTimeOfDay(hour, minute, second); }

    // Moves the clock and lets the robot tick once (the settings build included).
    void tickAfter(std::uint32_t ms = 1000) {
        clock.advance(ms);
        robot.tick();
    }
    // Ticks once a second until a request goes out or `limitMs` have passed; true when one went out.
    bool runUntilRequest(std::uint32_t limitMs) {
        for (std::uint32_t waited = 0; waited < limitMs; waited += 1000) {
            const std::size_t from = host.events().size();
            tickAfter(1000);
            if (!requestsFrom(from).empty()) return true;
        }
        return false;
    }
    // The requests among the events recorded from index `from` on.
    std::vector<std::string> requestsFrom(std::size_t from) const {
        const std::vector<Event> events = host.events();
        std::vector<std::string> out;
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].kind == Kind::Command && events[i].type == MovieRequest) out.push_back(events[i].text);
        return out;
    }
    // A well-formed reply envelope.
    static std::string envelope(int code, int result) {
        return R"({"cmd":)" + std::to_string(code) + R"(,"result":)" + std::to_string(result) +
               R"(,"scene":"","sceneType":0})";
    }

    // Log and debug lines in order, as "log: text" / "debug: text" in UTF-8; the queue's status lines
    // (which start with a line break) are left out.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Event& e : host.events()) {
            if (e.kind == Kind::Command || e.text.rfind("\r\n", 0) == 0) continue;
            out.push_back((e.kind == Kind::Log ? "log: " : "debug: ") + norr::fromGbk(e.text));
        }
        return out;
    }
    // The local time of the manual clock as "hh:mm:ss".
    std::string timeOfDay() {
        const norr::LocalTime t = clock.localTime();
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        return text;
    }
    std::int32_t dueIn(const BasicTask& task) { return task.due - now(); }
};

}  // namespace ZDEng::test
