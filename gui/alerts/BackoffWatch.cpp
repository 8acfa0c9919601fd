#include "alerts/BackoffWatch.h"

#include "state/ProgramModel.h"

namespace norr::gui {

BackoffWatch::BackoffWatch(ProgramModel& model, int backoffMaxS, AlertLog log, QObject* parent)
    : QObject(parent), m_model(model), m_backoffMaxS(backoffMaxS), m_log(std::move(log)) {
    for (int n = 1; n <= kPositions; ++n) {
        connect(&model.position(n), &PositionModel::watchdogChanged, this, &BackoffWatch::look);
        connect(&model.position(n), &PositionModel::openChanged, this,
                [this](int position) { m_alerted[static_cast<size_t>(position - 1)] = false; });
    }
}

void BackoffWatch::look(int position) {
    const WatchdogFacts& facts = m_model.position(position).watchdog();
    bool& alerted = m_alerted[static_cast<size_t>(position - 1)];
    if (facts.nextPauseS < m_backoffMaxS) {
        alerted = false;
        return;
    }
    if (alerted || facts.state != QLatin1String("backoff")) {
        return;
    }
    alerted = true;
    raiseModelAlert(m_model, m_log, position, QStringLiteral("watchdog_backoff"),
                    QStringLiteral("看门狗已重新载入游戏页面%1次仍未恢复，现每隔%2秒再试一次（看门狗不会放弃）")
                        .arg(facts.restarts)
                        .arg(facts.nextPauseS));
}

}  // namespace norr::gui
