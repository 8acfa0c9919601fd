// The history database's settings: group [history] of "norrwisp.ini" in the working directory.
//
//   [history]
//   enabled=true          false: nothing is recorded (the statistics window and the commands still read
//                         what an earlier run kept)
//   retention_days=30     rows older than this many days are deleted at start and once a day; 0 keeps
//                         everything
//   max_size_mb=200       when the file grows past this many megabytes, its oldest rows are deleted and
//                         the file compacted; 0 sets no cap
//
// Missing or unreadable keys take these defaults; the file is only read, never written.
//
// Threads: any thread.
#pragma once

#include <QString>

#include "config/IniValues.h"

namespace norr::gui {

// The database's file name in the working directory.
inline const char* const kHistoryFileName = "history.db";

struct HistorySettings {
    bool enabled = true;
    int retentionDays = 30;  // 0: keep everything
    int maxSizeMb = 200;     // 0: no cap
};

// Group [history] of a reading of the file.
HistorySettings loadHistorySettings(const IniValues& values);

}  // namespace norr::gui
