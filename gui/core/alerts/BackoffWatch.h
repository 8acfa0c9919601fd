// The alert that a position's watchdog is in a long backoff: its state is "backoff" with the pause at
// the longest ([watchdog] backoff_max_s), so it has reloaded the page again and again without the
// position playing. "提醒: 看门狗已重新载入游戏页面N次仍未恢复，现每隔S秒再试一次（看门狗不会放弃）",
// kind watchdog_backoff; once per series: armed again when the pause falls back below the longest (a
// minute of play ends the watchdog's series) or the position is closed. Fed by
// PositionModel::watchdogChanged. With [watchdog] give_up_after N set, the watchdog does give up: the
// text ends "（重新载入N次后暂停）" instead.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <array>

#include "PositionCount.h"
#include "alerts/ModelAlert.h"

namespace norr::gui {

class ProgramModel;

class BackoffWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = kPositionCount;

    BackoffWatch(ProgramModel& model, int backoffMaxS, AlertLog log, QObject* parent = nullptr, int giveUpAfter = 0);

private:
    void look(int position);

    ProgramModel& m_model;
    const int m_backoffMaxS;
    const int m_giveUpAfter;
    const AlertLog m_log;
    std::array<bool, kPositions> m_alerted{};
};

}  // namespace norr::gui
