// How the model-fed alert rules (PlayWatch, BackoffWatch, StoppingAlert) raise an alert: into the state
// model (ProgramModel::raiseAlert, which the push channels and the dashboard read) and as a "提醒: ..."
// line in the position's log, with the title the tray uses: "Norrwisp 位置N", the character's name
// after it when known, and "Norrwisp" for the program as a whole (position 0).
//
// Threads: GUI thread only.
#pragma once

#include <QString>
#include <functional>

namespace norr::gui {

class ProgramModel;

// A line for the position's log (0: the program's own).
using AlertLog = std::function<void(int position, const QString& text)>;

QString modelAlertTitle(const ProgramModel& model, int position);
void raiseModelAlert(ProgramModel& model, const AlertLog& log, int position, const QString& kind, const QString& text);

}  // namespace norr::gui
