// A bare listener ignores everything; the host overrides what it wants to hear.
#include "ZDEngine.h"

namespace ZDEng {

void ZDEngineListener::onCommand(int, int, const char*) {}
void ZDEngineListener::onDebug(int, const char*) {}
void ZDEngineListener::onLog(int, const char*) {}

}  // namespace ZDEng
