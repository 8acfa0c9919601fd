// What a user can do to the positions' settings from outside the settings window: the line command
// copy-settings and the web server's settings API call these, on the GUI thread. The shell implements
// them over the settings file with the settings window's own pages (ShellSettingsActions), so what they
// write is what the window's save writes.
//
// Threads: GUI thread only (the web server hands its requests over with a queued call).
#pragma once

#include <QList>
#include <QString>
#include <string>

#include "state/ProgramActions.h"

namespace norr::gui {

struct SettingsAnswer {
    enum class Kind { Done, NoPosition, Invalid, Failed };
    Kind kind = Kind::Failed;
    QString error;     // why, when not Done
    std::string json;  // Done: the position's settings as compact UTF-8 JSON
};

class SettingsActions {
public:
    virtual ~SettingsActions() = default;
    // Copies position `from`'s settings to `to` in one write of the file: "copy-settings 1 -> 2,3",
    // or "copy-settings failed (REASON)".
    virtual ActionResult copySettings(int from, const QList<int>& to) = 0;
    // The position's settings as the file holds them.
    virtual SettingsAnswer positionSettings(int position) = 0;
    // Replaces the keys `body` (a UTF-8 JSON object of sections) names, checked and limited as the
    // settings window's save; Invalid, with the file unchanged, when a key or value cannot be taken.
    virtual SettingsAnswer putPositionSettings(int position, const std::string& body) = 0;
};

}  // namespace norr::gui
