/*
 * Gives the alert rules one way to raise an alert, so that the log line and the model's entry
 * carry the same text; only the log line gets the prefix.
 */
#include "alerts/ModelAlert.h"

#include "state/ProgramModel.h"

namespace norr::gui {

QString modelAlertTitle(const ProgramModel& model, int position) {
    // Must come before the lookup below: position 0 has no position model to ask.
    if (!ProgramModel::isPosition(position)) {
        return QStringLiteral("Norrwisp");
    }
    const QString title = QStringLiteral("Norrwisp 位置%1").arg(position);
    const PositionModel& state = model.position(position);
    const QString name = state.hasPlayer() ? QString::fromStdString(state.player().nickName) : QString();
    return name.isEmpty() ? title : title + QLatin1Char(' ') + name;
}

void raiseModelAlert(ProgramModel& model, const AlertLog& log, int position, const QString& kind, const QString& text) {
    if (log) {
        log(position, QStringLiteral("提醒: ") + text);
    }
    model.raiseAlert(position, kind, modelAlertTitle(model, position), text);
}

}  // namespace norr::gui
