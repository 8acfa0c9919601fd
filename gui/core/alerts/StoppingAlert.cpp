/*
 * Turns the model's stopping signal into a program-wide alert; the lambda owns the log, so no
 * member is needed.
 */
#include "alerts/StoppingAlert.h"

#include "state/ProgramModel.h"

namespace norr::gui {

StoppingAlert::StoppingAlert(ProgramModel& model, AlertLog log, QObject* parent) : QObject(parent) {
    connect(&model, &ProgramModel::stopping, this, [&model, log = std::move(log)] {
        raiseModelAlert(model, log, 0, QStringLiteral("stopping"), QStringLiteral("程序正在退出"));
    });
}

}  // namespace norr::gui
