// What a user can ask of the program from outside its windows, as one implementation per action: the
// line commands (--control) and the web server's control endpoints both call these, so a reload from a
// phone is the same reload as `reload N`.
//
// Each answer is the line command's answer without its "control: " prefix ("reloaded 1",
// "no position 3", ...); `ok` is false when the action could not be done.
//
// Threads: GUI thread only (the web server hands its requests over with a queued call).
#pragma once

#include <QString>

namespace norr::gui {

struct ActionResult {
    bool ok = false;
    QString text;
};

class ProgramActions {
public:
    virtual ~ProgramActions() = default;
    // Opens position N or brings it forward: "opened N".
    virtual ActionResult open(int position) = 0;
    // The position's close button with its question answered yes: "closed N" / "no position N".
    virtual ActionResult close(int position) = 0;
    // Reloads the game page as F5 would: "reloaded N" / "no position N".
    virtual ActionResult reload(int position) = 0;
    // Switches auto-play on or off as the run button does: "autoplay N on|off" / "no position N" /
    // "not linked N" (no ready robot to switch).
    virtual ActionResult setAutoPlay(int position, bool on) = 0;
    // Sends a test notification to every configured push channel: "notify-test sent K" /
    // "notify-test no channels".
    virtual ActionResult notifyTest() = 0;
};

}  // namespace norr::gui
