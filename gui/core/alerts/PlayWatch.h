// The alert that a position has not played for a while: it is open and no chore has started (no
// "正在执行" line, PositionModel::kChoreStartMark) for `minutes` since the later of its opening and its
// last chore start; a position whose settings could not be sent at its ready report counts no chore start
// (PositionModel::settingsSent). "提醒: 已N分钟未执行任务", kind not_playing; once, until a chore starts again or the
// position is closed. It looks at every second's snapshots (ProgramModel::snapshotsTaken) and on check().
// minutes 0: never.
//
// Time: the clock seam's monotonic tick count, taken when the opening and each chore start reach it;
// the calendar time (which the user or a time service may set) moves nothing here.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QtGlobal>
#include <array>
#include <cstdint>

#include "PositionCount.h"
#include "alerts/ModelAlert.h"

namespace norr::gui {

class ProgramModel;
struct LogEntry;

class PlayWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = kPositionCount;

    PlayWatch(ProgramModel& model, int minutes, AlertLog log, QObject* parent = nullptr);

    // Raises the alert for every open position that has gone `minutes` without a chore start.
    void check();

private:
    struct Watch {
        std::uint32_t sinceTick = 0;  // the opening or the last chore start
        bool alerted = false;         // for that opening or chore start
    };

    void opened(int position, bool open);
    void logged(int position, const LogEntry& entry);

    ProgramModel& m_model;
    const qint64 m_limitMs;
    const int m_minutes;
    const AlertLog m_log;
    std::array<Watch, kPositions> m_watches;
};

}  // namespace norr::gui
