// The program's state model: the five positions' models, the recent alerts, the chore tally and the
// one robot snapshot a second. Once a second, while any position is open, it asks the engine for each
// open position's snapshot (one EngineHandle::robotSnapshot call per position) and hands it to that
// position's model; whoever shows or watches a robot takes it from there instead of asking the engine
// itself. Alerts raised anywhere in the program come here too, so the tray, the dashboard and the push
// channels see the same ones.
//
// Threads: GUI thread only. The engine's callbacks reach it through queued calls (EngineRouter, and the
// log lines and chore outcomes through PositionLog's queue).
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "PositionCount.h"
#include "history/ChoreOutcomes.h"
#include "state/ChoreTally.h"
#include "state/PositionModel.h"

namespace norr::gui {

// An alert as the tray shows it, kept for the dashboard and the push channels.
struct AlertEntry {
    qint64 seq = 0;     // running count of alerts, from 1
    qint64 atMs = 0;
    int position = 0;   // 0: the program as a whole
    QString kind;       // login_failed, stopped_playing, dailies_done, not_playing, watchdog_backoff, watchdog_paused, stopping, test
    QString title;
    QString text;
};

class ProgramModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = norr::kPositionCount;
    static constexpr int kRecentAlerts = 100;
    static constexpr int kSnapshotIntervalMs = 1000;

    // The engine's snapshot of a position's robot (EngineHandle::robotSnapshot); nullopt: none.
    using SnapshotSource = std::function<std::optional<RobotSnapshot>(int position)>;

    ProgramModel(QString instance, QString version, QObject* parent = nullptr);
    ~ProgramModel() override;

    const QString& instance() const { return m_instance; }  // empty for the unnamed program
    const QString& version() const { return m_version; }

    // Position 1..5; anything else is a programming error (asserted) and gets position 1.
    PositionModel& position(int n);
    const PositionModel& position(int n) const;
    static bool isPosition(int n) { return n >= 1 && n <= kPositions; }

    // Where the second's snapshots come from; without one, positions have no robot.
    void setSnapshotSource(SnapshotSource source) { m_source = std::move(source); }
    // Takes every open position's snapshot now (the timer's work; tests call it instead of waiting),
    // then emits snapshotsTaken.
    void takeSnapshots();

    // A log line of a position, stamped now with the next sequence number.
    LogEntry appendLog(int position, const QString& text);
    qint64 lastLogSeq() const { return m_logSeq; }

    void raiseAlert(int position, const QString& kind, const QString& title, const QString& text);
    const std::deque<AlertEntry>& alerts() const { return m_alerts; }

    // A chore outcome of a position, as the engine's line reported it (read once, PositionLog): counted
    // in the one tally, then told (choreCounted).
    void countChore(int position, const QString& family, ChoreResult result);
    // The tally: today's chores (the dailies alert reads them) and the counts since the start.
    ChoreTally& chores() { return m_chores; }
    // Chores counted since the start, by choreKeyText: "POSITION|FAMILY|success", "...|failure" or
    // "...|already" (choreResultName).
    const QHash<QString, quint64>& choreCounts() const { return m_chores.sinceStart(); }
    static QString choreKeyText(int position, const QString& family, ChoreResult result) {
        return ChoreTally::keyText(position, family, result);
    }
    // Reloads by watchdogs since the start, per position.
    void countWatchdogReload(int position);
    quint64 watchdogReloads(int position) const;

    void setEngineListening(bool listening) { m_engineListening = listening; }
    bool engineListening() const { return m_engineListening; }

    // Asks whoever opens position windows (the main frame) to open position N or bring it forward.
    void requestOpen(int position) { emit openRequested(position); }

    // The program is about to end: tells whoever must say so (push channels) before it goes.
    void announceStopping();

signals:
    void snapshotsTaken();
    void alertRaised(const norr::gui::AlertEntry& alert);
    void choreCounted(int position, const QString& family, norr::gui::ChoreResult result);
    void stopping();
    void openRequested(int position);

private:
    void updateTimer();

    const QString m_instance;
    const QString m_version;
    std::array<std::unique_ptr<PositionModel>, kPositions> m_positions;
    SnapshotSource m_source;
    QTimer m_timer;
    qint64 m_logSeq = 0;
    qint64 m_alertSeq = 0;
    std::deque<AlertEntry> m_alerts;
    ChoreTally m_chores;
    std::array<quint64, kPositions> m_watchdogReloads{};
    bool m_engineListening = false;
};

}  // namespace norr::gui

Q_DECLARE_METATYPE(norr::gui::AlertEntry)
