// An engine that records what the shell asks of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/EngineHandle.h"

namespace norr::gui::test {

// Stands in for the engine in tests: commands and deletions pile up in public members until a test
// takes them, and start and onCommand report success. It calls no listener itself.
class FakeEngine : public EngineHandle {
public:
    void setListener(ZDEng::ZDEngineListener* l) override { listener = l; }
    bool start() override { return true; }
    bool onCommand(const std::string& json) override {
        commands.push_back(json);
        return true;
    }
    void delRobotById(int robotId) override { deleted.push_back(robotId); }
    std::string version() const override { return "2.02"; }
    std::string describeRobot(int robotId) const override {
        const auto found = snapshots.find(robotId);
        // Looks up with find because operator[] would add an entry and cannot be used in a const
        // method.
        return found == snapshots.end() ? std::string() : found->second;
    }

    ZDEng::ZDEngineListener* listener = nullptr;
    std::vector<std::string> commands;
    std::vector<int> deleted;
    std::map<int, std::string> snapshots;  // describeRobot's answer per robot id; none: ""
};

}  // namespace norr::gui::test
