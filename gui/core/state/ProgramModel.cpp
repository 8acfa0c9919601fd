/*
 * Owns the position models and drives them from one timer that runs only while some position is
 * open. Each tick asks the snapshot source about the open positions, stores the answers in their
 * models and then announces the round. Log lines, alerts and chore outcomes also pass through
 * here, which gives lines and alerts their running numbers and passes outcomes to the tally.
 */
#include "state/ProgramModel.h"

#include "history/HistoryTime.h"

namespace norr::gui {

ProgramModel::ProgramModel(QString instance, QString version, QObject* parent)
    : QObject(parent), m_instance(std::move(instance)), m_version(std::move(version)) {
    for (int n = 1; n <= kPositions; ++n) {
        m_positions[n - 1] = std::make_unique<PositionModel>(n);
        // Opening and closing are the only events that start or stop the timer.
        connect(m_positions[n - 1].get(), &PositionModel::openChanged, this, [this] { updateTimer(); });
    }
    m_timer.setInterval(kSnapshotIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgramModel::takeSnapshots);
}

ProgramModel::~ProgramModel() = default;

PositionModel& ProgramModel::position(int n) {
    Q_ASSERT(isPosition(n));
    // Release builds drop the assert, so the fallback keeps the index inside the array: position 9
    // gets element 0.
    return *m_positions[isPosition(n) ? n - 1 : 0];
}

const PositionModel& ProgramModel::position(int n) const {
    Q_ASSERT(isPosition(n));
    return *m_positions[isPosition(n) ? n - 1 : 0];
}

void ProgramModel::updateTimer() {
    // No position open: nothing to look at, so the timer does not wake the program.
    bool anyOpen = false;
    for (const auto& model : m_positions) {
        anyOpen = anyOpen || model->isOpen();
    }
    // Starting an active QTimer begins its interval anew, so opening a second position would delay
    // the look already due.
    if (anyOpen && !m_timer.isActive()) {
        m_timer.start();
    } else if (!anyOpen) {
        m_timer.stop();
    }
}

void ProgramModel::takeSnapshots() {
    // Read once, so all snapshots of a round carry the same time.
    const qint64 now = historyNow();
    for (const auto& model : m_positions) {
        if (!model->isOpen()) {
            continue;
        }
        // Empty for each position, so with no source set the model's old snapshot is replaced by
        // none.
        std::optional<RobotSnapshot> snapshot;
        if (m_source) {
            snapshot = m_source(model->position());
        }
        model->setSnapshot(std::move(snapshot), now);
    }
    emit snapshotsTaken();
}

LogEntry ProgramModel::appendLog(int n, const QString& text) {
    // The number is used up and the entry returned even when no position takes the line, so the
    // sequence covers those lines too.
    LogEntry entry{++m_logSeq, historyNow(), text};
    if (isPosition(n)) {
        position(n).appendLog(entry);
    }
    return entry;
}

void ProgramModel::raiseAlert(int n, const QString& kind, const QString& title, const QString& text) {
    AlertEntry alert{++m_alertSeq, historyNow(), n, kind, title, text};
    m_alerts.push_back(alert);
    while (m_alerts.size() > static_cast<std::size_t>(kRecentAlerts)) {
        m_alerts.pop_front();
    }
    emit alertRaised(alert);
}

void ProgramModel::countChore(int n, const QString& family, ChoreResult result) {
    // Counted before the signal, so a listener that reads the tally finds this outcome in it.
    m_chores.count(n, ChoreOutcome{family, result});
    emit choreCounted(n, family, result);
}

void ProgramModel::countWatchdogReload(int n) {
    if (isPosition(n)) {
        ++m_watchdogReloads[n - 1];
    }
}

quint64 ProgramModel::watchdogReloads(int n) const { return isPosition(n) ? m_watchdogReloads[n - 1] : 0; }

void ProgramModel::announceStopping() { emit stopping(); }

}  // namespace norr::gui
