// /readyz's answer: ready when every open position is linked, has its settings (sent at its ready
// report) and is playing, and at least one is open;
// otherwise the first reason against, on one line. Decided from the model when asked (on the GUI
// thread, by the server's queued call), never from published documents, which follow a change only
// after the publisher's coalescing interval: a probe that acts on the answer must not read the state
// from before an open or a stop.
//
// Threads: GUI thread (it reads the model).
#pragma once

#include <QString>

#include "state/ProgramModel.h"

namespace norr::gui {

struct Readiness {
    bool ready = false;
    QString reason;  // "position 2 is not linked", "position 3 has no settings (文件为空)",
                     // "position 1 is not playing", "no position is open"
};

Readiness readinessOf(const ProgramModel& model);

}  // namespace norr::gui
