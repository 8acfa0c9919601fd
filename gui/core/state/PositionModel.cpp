/*
 * Keeps one position's state and emits a signal after most writes, always once the fields are set,
 * so a listener reading back sees the new values. Opening or closing wipes what belonged to that
 * opening, while the last name and the counters live on. Plan and watchdog writes that change
 * nothing stay silent; snapshot and auto-play writes always signal.
 */
#include "state/PositionModel.h"

#include <algorithm>
#include <utility>

#include "Clock.h"

namespace norr::gui {
namespace {

// Snapshots are a second apart; a look that stalled moves no countdown by more than this.
constexpr qint64 kMaxSnapshotAgeMs = 60 * 1000;

}  // namespace

PositionModel::PositionModel(int position, QObject* parent) : QObject(parent), m_position(position) {}

void PositionModel::setOpen(bool open) {
    // A repeated open must not wipe the log and state of the opening in progress.
    if (open == m_open) {
        return;
    }
    m_open = open;
    m_hasPlayer = false;
    m_player = ZDEng::PlayerInfo();
    m_ready = false;
    m_autoPlay = false;
    m_snapshot.reset();
    m_snapshotAtMs = 0;
    m_watchdog = WatchdogFacts();
    m_settingsSent = false;
    m_settingsProblem.clear();
    m_planStatus.clear();
    m_pacingText.clear();
    m_log.clear();
    m_lastChoreStartMs = 0;
    emit openChanged(m_position, open);
}

void PositionModel::appendLog(const LogEntry& entry) {
    ++m_logLines;
    if (entry.text.contains(kChoreStartMark)) {
        m_lastChoreStartMs = entry.atMs;
    }
    m_log.push_back(entry);
    while (m_log.size() > static_cast<std::size_t>(kRecentLogLines)) {
        m_log.pop_front();
    }
    emit logAppended(m_position, entry);
}

void PositionModel::setSettingsOutcome(const QString& problem) {
    // An empty problem is the success mark, so the flag and the text cannot disagree.
    m_settingsSent = problem.isEmpty();
    m_settingsProblem = problem;
}

void PositionModel::setPlanFacts(const QString& status, const QString& pacing) {
    if (status == m_planStatus && pacing == m_pacingText) {
        return;
    }
    m_planStatus = status;
    m_pacingText = pacing;
    emit planChanged(m_position);
}

void PositionModel::setPlayer(const ZDEng::PlayerInfo& player, bool ready) {
    m_player = player;
    m_hasPlayer = true;
    m_lastName = QString::fromStdString(player.nickName);
    if (ready) {
        ++m_readyReports;
        m_ready = true;
    }
    // The short circuit matters: a plain player update leaves auto-play alone, while a ready
    // report switches it off and remembers whether it was on. The signals then go out in a fixed
    // order: player, auto-play if it was on, robot ready.
    const bool wasPlaying = ready && std::exchange(m_autoPlay, false);
    emit playerChanged(m_position);
    if (wasPlaying) {
        emit autoPlayChanged(m_position, false, false);
    }
    if (ready) {
        emit robotReady(m_position);
    }
}

void PositionModel::setAutoPlay(bool on, bool byCommand) {
    m_autoPlay = on;
    emit autoPlayChanged(m_position, on, byCommand);
}

std::optional<RobotSnapshot> PositionModel::currentSnapshot() const {
    if (!m_snapshot) {
        return std::nullopt;
    }
    // A snapshot taken 250 ms ago is aged by 250; one from 90 s ago by 60000 only, and a negative
    // age counts as 0. The stored snapshot stays as taken, so repeated calls do not add up their
    // ages.
    const qint64 age = std::clamp<qint64>(norr::elapsedSince(m_snapshotTick), 0, kMaxSnapshotAgeMs);
    return agedSnapshot(*m_snapshot, static_cast<int>(age));
}

void PositionModel::setSnapshot(std::optional<RobotSnapshot> snapshot, qint64 atMs) {
    // Storing nullopt drops the previous robot, and the time and tick still record when that look
    // was made.
    m_snapshot = std::move(snapshot);
    m_snapshotAtMs = atMs;
    m_snapshotTick = norr::tickCount();
    emit snapshotChanged(m_position);
}

void PositionModel::setWatchdog(const WatchdogFacts& facts) {
    if (facts == m_watchdog) {
        return;
    }
    m_watchdog = facts;
    emit watchdogChanged(m_position);
}

}  // namespace norr::gui
