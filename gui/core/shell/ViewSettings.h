// What the desktop keeps in the [view] group of norrwisp.ini about its start and its end:
//
//   [view]
//   restore=true            open again at start the positions open at the last exit, and play those
//                           that were playing (--positions wins; never headless)
//   close_to_tray=false     the main window's X hides it to the tray (where there is one) instead of
//                           ending the program
//   open_positions=1,3      written at each clean exit of a desktop run: the positions open then
//   playing_positions=3     ... and those of them whose auto-play was on
//
// Switches read as iniSwitch reads them; position lists as --positions takes them, and a list that is
// anything else counts as empty.
//
// Threads: GUI thread (start-up and exit).
#pragma once

#include <QString>
#include <set>
#include <vector>

#include "config/IniValues.h"

namespace norr::gui {

struct AppOptions;

struct OpenPositions {
    std::vector<int> open;     // in the order of their numbers
    std::vector<int> playing;  // a subset of open
};

struct ViewSettings {
    bool restore = true;
    bool closeToTray = false;
    OpenPositions lastExit;  // what the last clean exit left open
};

// What a start opens, and which of those play again at their first link: --positions when given
// (none plays unless --run); else, with restore on and a window, what the last exit left open and playing.
struct StartPositions {
    std::vector<int> open;
    std::set<int> playWhenReady;
};
StartPositions startPositions(const AppOptions& options, const ViewSettings& view);

// Group [view] of a reading of the file (defaults for no file, a missing or a refused one).
ViewSettings loadViewSettings(const IniValues& values);
// Writes the positions open now through writeIniValues; empty when written (or no path), else why not.
QString saveOpenPositions(const QString& iniPath, const OpenPositions& positions);

}  // namespace norr::gui
