// The task-set build fed arbitrary settings documents.
//
// Input: the text of a settings document. Text that is not JSON is no document (the host's command
// entry refuses it). A document reaches a busy robot as a settings command would leave it; the robot
// builds its task set, runs the queue for a minute of ticks (every task reads its thresholds from the
// document), then takes the full document and the fuzzed one again, so every task a build keeps, renews
// or removes meets the other document too.
#include <cstdint>
#include <string_view>

#include "FuzzHost.h"
#include "JsonWriter.h"
#include "LinkLoad.h"

namespace {

void runFor(ZDEng::TaskRobot& robot, int seconds) {
    for (int i = 0; i < seconds; ++i) {
        ZDEngFuzz::fuzzClock().advance(1000);
        robot.m_awaitCode = 0;  // as if every request had been answered
        robot.tick();
    }
}

void takeDocument(ZDEng::TaskRobot& robot, const Json::Value& confs) {
    Json::Value command(Json::objectValue);
    command["cmd"] = ZDEng::SetConfs;
    command["confs"] = confs;
    robot.handleCommand(command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ZDEngFuzz;
    Json::Value document;
    try {
        if (!norr::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), document)) return 0;
    } catch (...) {
        return 0;  // what the JSON library cannot take is the command entry's business (on_command_fuzz)
    }
    if (document.isNull()) return 0;
    resetClock(size % 24);
    const std::unique_ptr<ZDEng::TaskRobot> robot = busyRobot(21, 1, &document);
    runFor(*robot, 60);
    static const Json::Value full = ZDEngLoad::fullSettingsDocument();
    takeDocument(*robot, full);
    runFor(*robot, 5);
    takeDocument(*robot, document);
    runFor(*robot, 60);
    return 0;
}
