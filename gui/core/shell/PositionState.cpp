/*
 * Holds one position's log text and its queue of movie calls, each behind its own lock. Calls
 * enter through addMovieCall(), which refuses duplicates on request and reports a call that finds
 * the queue full. They leave through drainMovieCalls(), which moves them out under the lock and
 * runs them after releasing it. While a pacer is set, m_movieCallRelease runs parallel to
 * m_movieCalls, so the two must be pushed and popped together.
 */
#include "shell/PositionState.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Clock.h"
#include "history/LogText.h"
#include "shell/PositionLog.h"

namespace norr::gui {
namespace {

// The dropped call's head, on one line: enough to tell which request it was.
QString droppedCallLine(const QString& text) {
    constexpr qsizetype kShown = 80;
    QString head = text.left(kShown).simplified();
    // Measured on the raw text: 81 characters get the dots even when simplified() has shortened
    // the head.
    if (text.size() > kShown) {
        head += QStringLiteral("...");
    }
    return QStringLiteral("调用队列已满(%1条), 丢弃调用: %2").arg(PositionState::kMaxMovieCalls).arg(head);
}

}  // namespace

QString formatLogLine(const QString& title, const QString& text) {
    const norr::LocalTime now = norr::localTime();
    return formatLogLine(now.hour, now.minute, now.second, title, text);
}

QString formatLogLine(int hour, int minute, int second, const QString& title, const QString& text) {
    return QStringLiteral("%1:%2:%3 ").arg(hour).arg(minute).arg(second) + title + QStringLiteral(": ") +
           oneLogLine(text);
}

PositionState::PositionState(int position, PositionLog* log)
    : m_position(position), m_title(QStringLiteral("位置") + QString::number(position)), m_log(log) {}

QString PositionState::appendLog(const QString& text) {
    const QString line = formatLogLine(m_title, text);
    ScopedLock hold(m_logLock);
    // The check comes before the new line goes in, so the log may stand above the limit until the
    // next call. At 10241 characters it is first cut to 5120, then the line goes on top.
    if (m_logText.size() > kLogLimit) {
        m_logText.truncate(kLogKeep);
    }
    m_logText.prepend(line + QStringLiteral("\r\n"));
    return line;
}

QString PositionState::logText() const {
    ScopedLock hold(m_logLock);
    return m_logText;
}

bool PositionState::addMovieCall(const QString& text, bool once) {
    {
        ScopedLock hold(m_movieCallLock);
        // Tested before the size, so a duplicate is turned away without a log line even when the
        // queue is full.
        if (once && std::find(m_movieCalls.begin(), m_movieCalls.end(), text) != m_movieCalls.end()) {
            return false;
        }
        if (m_movieCalls.size() < kMaxMovieCalls) {
            m_movieCalls.push_back(text);
            if (m_pacer) {
                // The engine's requests are paced; the program's own replies (once) only keep their place.
                m_movieCallRelease.push_back(m_pacer->releaseAt(norr::tickCount(), !once));
            }
            return true;
        }
    }
    // Outside the queue's lock: the log path's lock comes before a position's locks, one at a time.
    if (m_log) {
        m_log->write(*this, LogOrigin::Program, droppedCallLine(text));
    } else {
        appendLog(droppedCallLine(text));
    }
    return false;
}

bool PositionState::queueMovieCall(const QString& text) { return addMovieCall(text, false); }

bool PositionState::queueMovieCallOnce(const QString& text) { return addMovieCall(text, true); }

void PositionState::setPacing(std::uint32_t maxMs, std::uint32_t seed) {
    ScopedLock hold(m_movieCallLock);
    m_pacer = maxMs > 0 ? std::make_unique<MovieCallPacer>(maxMs, seed) : nullptr;
    // One tick per waiting call, all due now. Unpaced adds and drains leave the ticks alone, so
    // this brings both queues back in step when pacing starts again.
    m_movieCallRelease.assign(m_movieCalls.size(), norr::tickCount());
}

void PositionState::drainMovieCalls(const std::function<void(const QString&)>& run) {
    // Called on every window tick, nearly always with nothing queued: a vector allocates nothing until a
    // call is moved into it, where a deque allocates at its construction.
    std::vector<QString> calls;
    {
        ScopedLock hold(m_movieCallLock);
        if (m_movieCalls.empty()) return;
        if (!m_pacer) {
            calls.assign(std::make_move_iterator(m_movieCalls.begin()), std::make_move_iterator(m_movieCalls.end()));
            m_movieCalls.clear();
        } else {
            const std::uint32_t now = norr::tickCount();
            // The signed difference survives the tick counter's wrap: now 5 and release 0xFFFFFFFB
            // give 10, so the call is due. Stopping at the first call not yet due keeps the order.
            while (!m_movieCalls.empty() && static_cast<std::int32_t>(now - m_movieCallRelease.front()) >= 0) {
                calls.push_back(std::move(m_movieCalls.front()));
                m_movieCalls.pop_front();
                m_movieCallRelease.pop_front();
            }
        }
    }
    for (const QString& text : calls) {
        run(text);
    }
}

bool PositionState::hasMovieCalls() const {
    ScopedLock hold(m_movieCallLock);
    return !m_movieCalls.empty();
}

PositionState::PacedWait PositionState::pacedWait() const {
    ScopedLock hold(m_movieCallLock);
    PacedWait wait;
    if (!m_pacer || m_movieCalls.empty()) return wait;
    wait.waiting = static_cast<int>(m_movieCalls.size());
    // A release 300 ms ahead has an elapsed time of -300 and gives 300; an overdue one gives 0.
    wait.nextInMs = std::max<std::int32_t>(0, -norr::elapsedSince(m_movieCallRelease.front()));
    return wait;
}

}  // namespace norr::gui
