// The alert that a position has not played for a while: it is open and no chore has started (no
// "正在执行" line, PositionModel::lastChoreStartMs) for `minutes` since the later of its opening and its
// last chore start; a position whose settings could not be sent at its ready report counts no chore start
// (PositionModel::settingsSent). "提醒: 已N分钟未执行任务", kind not_playing; once, until a chore starts again or the
// position is closed. It looks at every second's snapshots (ProgramModel::snapshotsTaken) and on check().
// minutes 0: never.
//
// Time: historyNow() (the clock seam's calendar time), the clock the model stamps its lines with.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QtGlobal>
#include <array>

#include "alerts/ModelAlert.h"

namespace norr::gui {

class ProgramModel;

class PlayWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = 5;

    PlayWatch(ProgramModel& model, int minutes, AlertLog log, QObject* parent = nullptr);

    // Raises the alert for every open position that has gone `minutes` without a chore start.
    void check();

private:
    struct Watch {
        qint64 openedAtMs = 0;
        qint64 alertedFor = -1;  // the chore start (or opening) the alert was about; -1: not alerted
    };

    void opened(int position, bool open);

    ProgramModel& m_model;
    const qint64 m_limitMs;
    const int m_minutes;
    const AlertLog m_log;
    std::array<Watch, kPositions> m_watches;
};

}  // namespace norr::gui
