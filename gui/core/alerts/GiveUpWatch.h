// The alert that a position's watchdog gave up ([watchdog] give_up_after): its state became "paused"
// after that many reloads in a row without play, so the position no longer plays and nothing reloads
// it. "提醒: 已暂停：看门狗重新载入N次仍未恢复", kind watchdog_paused; once per pause: armed again when
// the watchdog leaves "paused" (a command resumed the position) or the position is closed. Fed by
// PositionModel::watchdogChanged.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <array>

#include "PositionCount.h"
#include "alerts/ModelAlert.h"

namespace norr::gui {

class ProgramModel;

class GiveUpWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = kPositionCount;

    // `giveUpAfter`: the watchdog's limit, the N of the text.
    GiveUpWatch(ProgramModel& model, int giveUpAfter, AlertLog log, QObject* parent = nullptr);

private:
    void look(int position);

    ProgramModel& m_model;
    const int m_giveUpAfter;
    const AlertLog m_log;
    std::array<bool, kPositions> m_alerted{};
};

}  // namespace norr::gui
