// What the program knows of one position, in one place, for everything that shows or acts on it: the
// positions pane, the output pane, the position window, the schedule view, the watchdog, the settings
// window's state page, the line commands and the web server. It holds the position's recent log lines,
// its player record, the ready report and auto-play, the robot snapshot of the last second (taken once
// by ProgramModel and shared), its watchdog's facts and its counters, and tells of every change by a
// signal, so nobody polls it.
//
// The engine's callbacks reach it by queued calls onto the GUI thread (EngineRouter; its log lines, as
// every position's, through PositionLog); the program's own parts write it directly there.
//
// Threads: GUI thread only (no lock: nothing else touches it).
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <optional>

#include "ZDEngine.h"
#include "engine/RobotSnapshot.h"

namespace norr::gui {

// A log line of a position: when it came (ms since the epoch) and its text as the engine or the program
// wrote it, without the "H:M:S 位置N: " that the output pane puts before it.
struct LogEntry {
    qint64 seq = 0;  // the program's running count of log lines, over all positions; starts at 1
    qint64 atMs = 0;
    QString text;
};

// What the position's watchdog says of it (PositionWatchdog).
struct WatchdogFacts {
    QString state = QStringLiteral("loading");  // loading, linked, lost, backoff, or off
    bool freshLink = false;  // the robot reported ready since the page last (re)loaded, and is still there
    int restarts = 0;        // reloads the watchdog made since the position opened
    int nextPauseS = 0;      // the pause before the next reload of the current series
    bool operator==(const WatchdogFacts&) const = default;
};

class PositionModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentLogLines = 200;
    // A log line that says a chore is being started.
    static inline const QString kChoreStartMark = QStringLiteral("正在执行");

    explicit PositionModel(int position, QObject* parent = nullptr);

    int position() const { return m_position; }
    bool isOpen() const { return m_open; }

    bool hasPlayer() const { return m_hasPlayer; }
    const ZDEng::PlayerInfo& player() const { return m_player; }
    // The robot reported ready since the position opened (its run button may be pressed).
    bool ready() const { return m_ready; }
    // The character's name as the engine last reported it, since the program started: closing the
    // position keeps it, as the positions pane's caption does.
    const QString& lastName() const { return m_lastName; }
    // Auto-play as the position's run button shows it: switched on by the user, a command, the plan or
    // the watchdog's resume (switchAutoPlay), and off again at each ready report.
    bool autoPlay() const { return m_autoPlay; }
    // The robot as the engine described it at the last second's look; nullopt: no robot (or closed).
    const std::optional<RobotSnapshot>& snapshot() const { return m_snapshot; }
    qint64 snapshotAtMs() const { return m_snapshotAtMs; }
    // The snapshot as it reads now: its due times and ages moved on by the time since it was taken (on
    // the monotonic clock), for an answer given between two seconds' looks (agedSnapshot).
    std::optional<RobotSnapshot> currentSnapshot() const;
    const WatchdogFacts& watchdog() const { return m_watchdog; }
    // As `status` counts it: the robot is ready and the watchdog saw its ready report since the page
    // last loaded (a robot of the page before a reload is no link of this page's).
    bool linked() const { return m_snapshot && m_snapshot->ready && m_watchdog.freshLink; }
    bool running() const { return m_snapshot && m_snapshot->running; }
    // Whether the position's settings went to its robot at the last ready report of this opening; when
    // they could not (the settings file could not be read), why not. A robot without its settings plays
    // no chore of the user's, so it counts as playing for nobody (the not_playing alert, /readyz).
    bool settingsSent() const { return m_settingsSent; }
    const QString& settingsProblem() const { return m_settingsProblem; }

    // Its play plan as of the last second: "计划中，HH:MM 结束" / "休息中，HH:MM 开始" (empty: no plan),
    // and what its paced requests wait for (empty: no pacing).
    const QString& planStatus() const { return m_planStatus; }
    const QString& pacingText() const { return m_pacingText; }

    // The newest kRecentLogLines lines, oldest first.
    const std::deque<LogEntry>& recentLog() const { return m_log; }
    // When the last line that starts a chore came; 0: none since the position opened.
    qint64 lastChoreStartMs() const { return m_lastChoreStartMs; }

    // Counters since the program started (they survive closing and reopening the position).
    quint64 logLines() const { return m_logLines; }
    quint64 readyReports() const { return m_readyReports; }

    // Writers, GUI thread.
    // Opening clears what belonged to the last opening (snapshot, watchdog, recent lines, player);
    // the counters stay.
    void setOpen(bool open);
    void appendLog(const LogEntry& entry);
    // `ready`: the robot's ready report (counted as a link connection; auto-play is off again, as the
    // engine's new robot starts), otherwise a player update.
    void setPlayer(const ZDEng::PlayerInfo& player, bool ready);
    // Through switchAutoPlay, which tells the engine too. `byCommand`: asked from outside the window.
    void setAutoPlay(bool on, bool byCommand);
    // What only the position's page owner can do (the position window); the actions ask for it here.
    void requestReload() { emit reloadRequested(m_position); }
    void requestResume() { emit resumeRequested(m_position); }
    void requestClose() { emit closeRequested(m_position); }
    void setSnapshot(std::optional<RobotSnapshot> snapshot, qint64 atMs);
    void setWatchdog(const WatchdogFacts& facts);
    // After the answer to a ready report: `problem` empty when the settings were sent.
    void setSettingsOutcome(const QString& problem);
    void setPlanFacts(const QString& status, const QString& pacing);

signals:
    void openChanged(int position, bool open);
    void logAppended(int position, const norr::gui::LogEntry& entry);
    void playerChanged(int position);
    // The robot reported ready (after playerChanged).
    void robotReady(int position);
    // Every second's look while the position is open, changed or not (countdowns move).
    void snapshotChanged(int position);
    void watchdogChanged(int position);
    void planChanged(int position);
    void autoPlayChanged(int position, bool on, bool byCommand);
    void reloadRequested(int position);
    void resumeRequested(int position);
    void closeRequested(int position);

private:
    const int m_position;
    bool m_open = false;
    bool m_hasPlayer = false;
    ZDEng::PlayerInfo m_player;
    bool m_ready = false;
    bool m_autoPlay = false;
    QString m_lastName;  // survives openings
    std::optional<RobotSnapshot> m_snapshot;
    qint64 m_snapshotAtMs = 0;
    std::uint32_t m_snapshotTick = 0;  // the clock seam's tick count when it was taken
    WatchdogFacts m_watchdog;
    bool m_settingsSent = false;
    QString m_settingsProblem;
    QString m_planStatus;
    QString m_pacingText;
    std::deque<LogEntry> m_log;
    qint64 m_lastChoreStartMs = 0;
    quint64 m_logLines = 0;
    quint64 m_readyReports = 0;
};

}  // namespace norr::gui

Q_DECLARE_METATYPE(norr::gui::LogEntry)
