#include "shell/EngineCommands.h"

#include <json/value.h>

#include "JsonWriter.h"
#include "ZDEngine.h"

namespace norr::gui {

std::string runCommand(int position, bool run) {
    Json::Value command(Json::objectValue);
    command["robotId"] = position;
    command["cmd"] = ZDEng::SetRun;
    command["isRun"] = run;
    return norr::writeJson(command);
}

}  // namespace norr::gui
