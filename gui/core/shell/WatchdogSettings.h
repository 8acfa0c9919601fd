// The watchdog's limits, from group [watchdog] of norrwisp.ini in the working directory:
//
//   [watchdog]
//   enabled=true            ; false: positions are never reloaded by the watchdog
//   link_timeout_s=120      ; a loaded page must link (its robot ready) within this time
//   relink_timeout_s=60     ; a lost link must be back within this time
//   reply_timeout_s=600     ; a robot may await one reply this long
//   backoff_first_s=30      ; the pause before the second reload in a row...
//   backoff_max_s=600       ; ...doubling for every further one, up to this
//   give_up_after=0         ; after this many reloads in a row without play the position is paused
//                           ; (auto-play off, no more reloads) until a command resumes it; 0: never
//
// A missing key, or a value that is not a whole number of at least 1 second (or not a switch), takes
// its default; give_up_after takes any whole number from 0. A backoff cap below the first pause is
// raised to it. The file is only read.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>
#include <QStringList>

#include "config/IniValues.h"

namespace norr::gui {

struct WatchdogSettings {
    bool enabled = true;
    int linkTimeoutS = 120;
    int relinkTimeoutS = 60;
    int replyTimeoutS = 600;
    int backoffFirstS = 30;
    int backoffMaxS = 600;
    int giveUpAfter = 0;  // 0: the watchdog never gives up
    // A value that was there but not taken, one line each ("Norrwisp: [watchdog] ..."): the program
    // settings window refuses to save one.
    QStringList notices;
};

// Group [watchdog] of a reading of the file.
WatchdogSettings loadWatchdogSettings(const IniValues& values);

}  // namespace norr::gui
