// Which alerts are on, from group [alerts] of norrwisp.ini in the working directory:
//
//   [alerts]
//   login_failed=true      ; a position's login was refused
//   stopped_playing=true   ; a position stopped playing (its link was lost, or the watchdog reloaded it)
//   dailies_done=true      ; every switched-on daily chore of a position is done for the day
//
// A missing key, or a value that is not a switch, leaves the alert on. The file is only read.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>

#include "config/IniValues.h"

namespace norr::gui {

struct AlertSettings {
    bool loginFailed = true;
    bool stoppedPlaying = true;
    bool dailiesDone = true;
};

// Group [alerts] of a reading of the file.
AlertSettings loadAlertSettings(const IniValues& values);

}  // namespace norr::gui
