// Where a position window shows its schedule beside the game page, as the user last chose it: kept in
// group [view] of norrwisp.ini in the working directory,
//
//   [view]
//   schedule=tab     ; tab: "游戏页面" and "日程" as two tabs (the default); side: the schedule to the
//                    ; right of the game page
//
// Anything else reads as the default. The file is written only when the user changes the choice.
//
// Threads: GUI thread.
#pragma once

#include <QString>

#include "config/IniValues.h"

namespace norr::gui {

enum class SchedulePlacement { Tab, Side };

// The choice in a reading of the file; the default when there is no file or the key is absent.
SchedulePlacement loadSchedulePlacement(const IniValues& values);
// Keeps the choice in the ini file at `iniPath` (nothing when the path is empty); the file's other
// groups stay as they are. Empty when kept, else why not (writeIniValues).
QString saveSchedulePlacement(const QString& iniPath, SchedulePlacement placement);

}  // namespace norr::gui
