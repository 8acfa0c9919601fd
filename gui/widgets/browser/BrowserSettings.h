// The browser's options in norrwisp.ini, group [browser]:
//
//   private_profiles = false   true: every position's browser is off the record (cookies and storage
//                              forgotten when the position closes); false: each position keeps its own
//                              profile under the working directory, profiles/N
//
// Threads: GUI thread (read when a position opens).
#pragma once

#include <QString>

#include "config/IniValues.h"

namespace norr::gui {

struct BrowserSettings {
    bool privateProfiles = false;
};

// The [browser] group of a reading of the file; defaults for missing keys or file.
BrowserSettings loadBrowserSettings(const IniValues& values);

}  // namespace norr::gui
