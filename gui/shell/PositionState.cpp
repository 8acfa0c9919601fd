/*
 * Holds what the engine's threads and one position's window exchange: the log text, pending movie
 * calls, the player record and request flags. A writer stores its value and sets a flag; the taker
 * clears the flag as it reads, so several requests between two ticks count as one. The log, the
 * movie calls and the remaining state each have their own lock.
 */
#include "shell/PositionState.h"

#include "Clock.h"

namespace norr::gui {

QString formatLogLine(const QString& title, const QString& text) {
    const norr::LocalTime now = norr::localTime();
    // The numbers are not padded: five minutes and three seconds past nine gives "9:5:3 " before
    // the title.
    return QStringLiteral("%1:%2:%3 ").arg(now.hour).arg(now.minute).arg(now.second) + title +
           QStringLiteral(": ") + text;
}

PositionState::PositionState(int position)
    : m_position(position), m_title(QStringLiteral("位置") + QString::number(position)) {}

QString PositionState::appendLog(const QString& text) {
    const QString line = formatLogLine(m_title, text);
    ScopedLock hold(m_logLock);
    m_logChanged = true;
    // New lines go to the front, so truncating drops the oldest text, possibly in the middle of a
    // line. The test precedes the prepend, so the text may exceed kLogLimit by one line until the
    // next call.
    if (m_logText.size() > kLogLimit) {
        m_logText.truncate(kLogKeep);
    }
    m_logText.prepend(line + QStringLiteral("\r\n"));
    return line;
}

std::optional<QString> PositionState::takeChangedLog() {
    ScopedLock hold(m_logLock);
    if (!m_logChanged) {
        return std::nullopt;
    }
    m_logChanged = false;
    return m_logText;
}

QString PositionState::logText() const {
    ScopedLock hold(m_logLock);
    return m_logText;
}

void PositionState::queueMovieCall(const QString& text) {
    ScopedLock hold(m_movieCallLock);
    m_movieCalls.push_back(text);
}

void PositionState::drainMovieCalls(const std::function<void(const QString&)>& run) {
    ScopedLock hold(m_movieCallLock);
    while (!m_movieCalls.empty()) {
        const QString text = std::move(m_movieCalls.front());
        // Removed before it runs, so a call is not repeated if run throws. The lock stays held
        // during run.
        m_movieCalls.pop_front();
        run(text);
    }
}

bool PositionState::hasMovieCalls() const {
    ScopedLock hold(m_movieCallLock);
    return !m_movieCalls.empty();
}

void PositionState::markReady(const ZDEng::PlayerInfo& player) {
    // One lock covers record and flag, so whoever takes the ready request then reads this record
    // or a newer one.
    ScopedLock hold(m_stateLock);
    m_player = player;
    m_readyRequested = true;
}

void PositionState::updatePlayer(const ZDEng::PlayerInfo& player) {
    ScopedLock hold(m_stateLock);
    m_player = player;
}

ZDEng::PlayerInfo PositionState::player() const {
    ScopedLock hold(m_stateLock);
    return m_player;
}

bool PositionState::takeReadyRequest() {
    ScopedLock hold(m_stateLock);
    return std::exchange(m_readyRequested, false);
}

void PositionState::requestLowerBoxClear() {
    ScopedLock hold(m_stateLock);
    m_lowerClearRequested = true;
}

bool PositionState::takeLowerBoxClear() {
    ScopedLock hold(m_stateLock);
    return std::exchange(m_lowerClearRequested, false);
}

}  // namespace norr::gui
