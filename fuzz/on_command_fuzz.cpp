// The host command entry ZDEngine::onCommand fed arbitrary text.
//
// Input: commands separated by zero bytes, each handed to onCommand as the host would (a NUL-terminated
// text). Three robots are registered: ids 1, 2 and 2 again (an old connection not yet noticed gone); the
// first is busy (every chore on, auto-play on). After each command every robot ticks once a second later,
// so a settings document that arrived is built and its tasks run.
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "LinkLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ZDEngFuzz;
    FuzzEngine& e = engine();
    resetClock(9);
    e.clearRobots();
    const int ids[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        e.addRobot(100 + i);
        e.findRobotBySock(100 + i)->m_robotId = ids[i];
        e.findRobotBySock(100 + i)->m_awaitCode = 0;
    }
    static const std::string setConfs = ZDEngLoad::setConfsCommand(1, ZDEngLoad::fullSettingsDocument());
    static const std::string setRun = ZDEngLoad::setRunCommand(1, true);
    ZDEng::ZDEngine::onCommand(setConfs.c_str());
    ZDEng::ZDEngine::onCommand(setRun.c_str());
    e.tickAll();

    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos) end = input.size();
        ZDEng::ZDEngine::onCommand(input.substr(start, end - start).c_str());
        fuzzClock().advance(1000);
        e.tickAll();
        start = end + 1;
    }
    ZDEng::ZDEngine::onCommand(nullptr);
    e.clearRobots();
    return 0;
}
