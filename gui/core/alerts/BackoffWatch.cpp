/*
 * Turns the watchdog changes of each position into one alert once the pause has grown to the
 * longest. look() reads the facts afresh from the model at every change, and one flag per
 * position, which the open handler clears too, holds back repeats until it is cleared.
 */
#include "alerts/BackoffWatch.h"

#include "state/ProgramModel.h"

namespace norr::gui {

BackoffWatch::BackoffWatch(ProgramModel& model, int backoffMaxS, AlertLog log, QObject* parent, int giveUpAfter)
    : QObject(parent), m_model(model), m_backoffMaxS(backoffMaxS), m_giveUpAfter(giveUpAfter), m_log(std::move(log)) {
    for (int n = 1; n <= kPositions; ++n) {
        connect(&model.position(n), &PositionModel::watchdogChanged, this, &BackoffWatch::look);
        connect(&model.position(n), &PositionModel::openChanged, this,
                [this](int position) { m_alerted[static_cast<size_t>(position - 1)] = false; });
    }
}

void BackoffWatch::look(int position) {
    const WatchdogFacts& facts = m_model.position(position).watchdog();
    bool& alerted = m_alerted[static_cast<size_t>(position - 1)];
    // Only a shorter pause clears the flag here, not a change of state: with a longest of 300, a
    // watchdog that leaves "backoff" and comes back to it still at 300 gives no second alert.
    if (facts.nextPauseS < m_backoffMaxS) {
        alerted = false;
        return;
    }
    if (alerted || facts.state != QLatin1String("backoff")) {
        return;
    }
    alerted = true;
    const QString end = m_giveUpAfter > 0 ? QStringLiteral("（重新载入%1次后暂停）").arg(m_giveUpAfter)
                                          : QStringLiteral("（看门狗不会放弃）");
    raiseModelAlert(m_model, m_log, position, QStringLiteral("watchdog_backoff"),
                    QStringLiteral("看门狗已重新载入游戏页面%1次仍未恢复，现每隔%2秒再试一次").arg(facts.restarts).arg(facts.nextPauseS) +
                        end);
}

}  // namespace norr::gui
