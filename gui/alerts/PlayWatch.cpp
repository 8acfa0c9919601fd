/*
 * Remembers per position when it opened and which starting point was last alerted about, then
 * measures the idle time from these on each snapshotsTaken.
 */
#include "alerts/PlayWatch.h"

#include <algorithm>

#include "history/HistoryTime.h"
#include "state/ProgramModel.h"

namespace norr::gui {

PlayWatch::PlayWatch(ProgramModel& model, int minutes, AlertLog log, QObject* parent)
    : QObject(parent), m_model(model), m_limitMs(qint64(minutes) * 60 * 1000), m_minutes(minutes), m_log(std::move(log)) {
    for (int n = 1; n <= kPositions; ++n) {
        connect(&model.position(n), &PositionModel::openChanged, this, &PlayWatch::opened);
        // A position opened before this connection sends no signal for it; left at 0, its opening
        // time would raise the alert at the first check.
        if (model.position(n).isOpen()) {
            opened(n, true);
        }
    }
    connect(&model, &ProgramModel::snapshotsTaken, this, &PlayWatch::check);
}

void PlayWatch::opened(int position, bool open) {
    Watch& watch = m_watches[static_cast<size_t>(position - 1)];
    watch = Watch{open ? historyNow() : 0, -1};
}

void PlayWatch::check() {
    if (m_minutes <= 0) {
        return;
    }
    const qint64 now = historyNow();
    for (int n = 1; n <= kPositions; ++n) {
        const PositionModel& position = m_model.position(n);
        Watch& watch = m_watches[static_cast<size_t>(n - 1)];
        if (!position.isOpen()) {
            continue;
        }
        // Chores started by a robot without its settings are not the user's: they do not count.
        const qint64 since =
            position.settingsSent() ? std::max(watch.openedAtMs, position.lastChoreStartMs()) : watch.openedAtMs;
        // With minutes 10 and an opening at 1000000, the alert comes from 1600000 on; alertedFor
        // then equals since and silences later checks until a new chore start moves since.
        if (watch.alertedFor == since || now - since < m_limitMs) {
            continue;
        }
        watch.alertedFor = since;
        raiseModelAlert(m_model, m_log, n, QStringLiteral("not_playing"), QStringLiteral("已%1分钟未执行任务").arg(m_minutes));
    }
}

}  // namespace norr::gui
