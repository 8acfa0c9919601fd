#include "RecordingHost.h"

namespace ZDEng::test {

// Null texts are dropped, as the engine's host drops them.
void RecordingHost::debug(int robotId, const char* text) {
    if (text) onDebug(robotId, text);
}

void RecordingHost::log(int robotId, const char* text) {
    if (text) onLog(robotId, text);
}

void RecordingHost::command(int robotId, int type, const char* data) { onCommand(robotId, type, data); }

}  // namespace ZDEng::test
