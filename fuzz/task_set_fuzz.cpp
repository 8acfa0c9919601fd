// The task-set build fed arbitrary settings documents.
//
// Input: the text of a settings document. Text that is not JSON is no document (the host's command
// entry refuses it). The document reaches a busy robot as a settings command leaves it; the robot builds
// its task set and runs the queue (every task reads its thresholds from the document), then takes the
// full document and the fuzzed one again, so every task a build keeps, renews or removes meets the other
// document too. The robot ticks 6, 2 and 4 times with the three documents, first a second apart, then a
// quarter of an hour apart, so hourly gates turn as well.
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzHost.h"
#include "JsonReader.h"

namespace {

// `ticks` ticks, the first three a second apart, the others a quarter of an hour apart.
void run(ZDEng::TaskRobot& robot, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        ZDEngFuzz::fuzzClock().advance(i < 3 ? 1000 : 900000);
        robot.m_awaitCode = 0;  // as if every request had been answered
        robot.tick();
    }
}

// Swaps `document` with the robot's own, as a settings command leaves the robot: rebuild pending.
void exchangeDocument(ZDEng::TaskRobot& robot, Json::Value& document) {
    robot.m_confs.swap(document);
    robot.m_rebuildPending = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ZDEngFuzz;
    // Read as the command entry reads the host's commands.
    static const std::unique_ptr<Json::CharReader> reader = norr::newJsonReader(norr::JsonSyntax::Lenient);
    Json::Value document;
    if (!norr::readJson(*reader, std::string_view(reinterpret_cast<const char*>(data), size), document)) return 0;
    if (document.isNull()) return 0;
    engine();
    resetClock(size % 24);
    auto robot = std::make_unique<ZDEng::TaskRobot>(21, engineImpl());
    makeBusy(*robot, 1);
    exchangeDocument(*robot, document);
    run(*robot, 6);
    exchangeDocument(*robot, document);  // the fuzzed document back out; the robot's is null
    FullDocument::lendTo(*robot);
    run(*robot, 2);
    FullDocument::takeBackFrom(*robot);
    exchangeDocument(*robot, document);
    run(*robot, 4);
    return 0;
}
