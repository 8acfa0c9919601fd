// The browser's options in norrwisp.ini, group [browser]:
//
//   private_profiles = false   true: every position's browser is off the record (cookies and storage
//                              forgotten when the position closes); false: each position keeps its own
//                              profile under the working directory, profiles/N
//
// Threads: GUI thread (read when a position opens).
#pragma once

#include <QString>

namespace norr::gui {

struct BrowserSettings {
    bool privateProfiles = false;
};

// The [browser] group of the settings file at `iniPath`; defaults for missing keys or file. Writes nothing.
BrowserSettings loadBrowserSettings(const QString& iniPath);

}  // namespace norr::gui
