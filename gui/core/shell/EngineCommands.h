// The auto-play switch the position window sends to the engine. (The settings message is
// norr::settingsMessage of common/SettingsDocument.h.)
//
// Threads: any thread; a pure function.
#pragma once

#include <string>

namespace norr::gui {

// SetRun as compact JSON with a line feed: {"cmd":1,"isRun":<run>,"robotId":<position>}
std::string runCommand(int position, bool run);

}  // namespace norr::gui
