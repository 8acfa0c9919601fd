/*
 * Raises one alert when a position's watchdog enters "paused". The change signal may come again
 * while the state stays the same, so a flag per position remembers that the alert was given;
 * look() clears it in any other state, and the open handler clears it on opening and closing
 * alike.
 */
#include "alerts/GiveUpWatch.h"

#include "state/ProgramModel.h"

namespace norr::gui {

GiveUpWatch::GiveUpWatch(ProgramModel& model, int giveUpAfter, AlertLog log, QObject* parent)
    : QObject(parent), m_model(model), m_giveUpAfter(giveUpAfter), m_log(std::move(log)) {
    for (int n = 1; n <= kPositions; ++n) {
        connect(&model.position(n), &PositionModel::watchdogChanged, this, &GiveUpWatch::look);
        connect(&model.position(n), &PositionModel::openChanged, this,
                [this](int position) { m_alerted[static_cast<size_t>(position - 1)] = false; });
    }
}

void GiveUpWatch::look(int position) {
    bool& alerted = m_alerted[static_cast<size_t>(position - 1)];
    if (m_model.position(position).watchdog().state != QLatin1String("paused")) {
        alerted = false;
        return;
    }
    if (alerted) {
        return;
    }
    alerted = true;
    raiseModelAlert(m_model, m_log, position, QStringLiteral("watchdog_paused"),
                    QStringLiteral("已暂停：看门狗重新载入%1次仍未恢复").arg(m_giveUpAfter));
}

}  // namespace norr::gui
