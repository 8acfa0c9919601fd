/*
 * Keeps a start tick per position and raises an alert when too much time has passed since it.
 * Openings and counted chore starts replace the whole watch, which restarts the time and rearms
 * the alert in one step; check() compares the ticks at each round of snapshots.
 */
#include "alerts/PlayWatch.h"

#include "Clock.h"
#include "state/ProgramModel.h"

namespace norr::gui {

PlayWatch::PlayWatch(ProgramModel& model, int minutes, AlertLog log, QObject* parent)
    : QObject(parent), m_model(model), m_limitMs(qint64(minutes) * 60 * 1000), m_minutes(minutes), m_log(std::move(log)) {
    for (int n = 1; n <= kPositions; ++n) {
        connect(&model.position(n), &PositionModel::openChanged, this, &PlayWatch::opened);
        connect(&model.position(n), &PositionModel::logAppended, this, &PlayWatch::logged);
        // A position opened before this object existed sends no signal for it, so its time starts
        // here.
        if (model.position(n).isOpen()) {
            opened(n, true);
        }
    }
    connect(&model, &ProgramModel::snapshotsTaken, this, &PlayWatch::check);
}

// Closing resets the watch as well, which does no harm since check() skips closed positions.
void PlayWatch::opened(int position, bool) { m_watches[static_cast<size_t>(position - 1)] = Watch{norr::tickCount(), false}; }

void PlayWatch::logged(int position, const LogEntry& entry) {
    // Chores started by a robot without its settings are not the user's: they do not count.
    if (entry.text.contains(PositionModel::kChoreStartMark) && m_model.position(position).settingsSent()) {
        m_watches[static_cast<size_t>(position - 1)] = Watch{norr::tickCount(), false};
    }
}

void PlayWatch::check() {
    // Without this, a limit of 0 ms would be reached at once by every open position.
    if (m_minutes <= 0) {
        return;
    }
    for (int n = 1; n <= kPositions; ++n) {
        Watch& watch = m_watches[static_cast<size_t>(n - 1)];
        if (!m_model.position(n).isOpen() || watch.alerted || norr::elapsedSince(watch.sinceTick) < m_limitMs) {
            continue;
        }
        watch.alerted = true;
        raiseModelAlert(m_model, m_log, n, QStringLiteral("not_playing"), QStringLiteral("已%1分钟未执行任务").arg(m_minutes));
    }
}

}  // namespace norr::gui
