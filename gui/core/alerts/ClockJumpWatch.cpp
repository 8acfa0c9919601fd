/*
 * Compares the movement of two clocks between looks and logs the difference when it is too large.
 * The constructor takes the first pair of readings, and each check() measures against the stored
 * pair and then replaces it.
 */
#include "alerts/ClockJumpWatch.h"

#include <cstdlib>

#include "Clock.h"
#include "history/HistoryTime.h"
#include "state/ProgramModel.h"

namespace norr::gui {

ClockJumpWatch::ClockJumpWatch(ProgramModel& model, std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), m_log(std::move(log)), m_lastCalendarMs(historyNow()), m_lastTick(norr::tickCount()) {
    connect(&model, &ProgramModel::snapshotsTaken, this, &ClockJumpWatch::check);
}

void ClockJumpWatch::check() {
    const qint64 calendar = historyNow();
    const std::uint32_t tick = norr::tickCount();
    // Unsigned: the tick count wraps, and looks come far more often than every 49 days.
    const qint64 jump = (calendar - m_lastCalendarMs) - qint64{static_cast<std::uint32_t>(tick - m_lastTick)};
    // Stored before the test, so a jump is measured against one look only and the next look starts
    // from the new time.
    m_lastCalendarMs = calendar;
    m_lastTick = tick;
    if (std::llabs(jump) > kThresholdMs && m_log) {
        m_log(jumpText(jump));
    }
}

QString ClockJumpWatch::jumpText(qint64 ms) {
    constexpr qint64 kMinuteMs = 60 * 1000;
    // Half a minute is added to round: 11,520,000 ms gives 192 minutes, so 0 days, 3 hours and 12
    // minutes.
    const qint64 minutes = (std::llabs(ms) + kMinuteMs / 2) / kMinuteMs;
    const qint64 days = minutes / (24 * 60);
    const qint64 hours = minutes / 60 % 24;
    QString text = QStringLiteral("系统时间跳变 ") + (ms < 0 ? QLatin1Char('-') : QLatin1Char('+'));
    if (days > 0) text += QStringLiteral("%1天").arg(days);
    if (hours > 0) text += QStringLiteral("%1小时").arg(hours);
    // A whole number of hours drops the minutes (120 gives "2小时"), but below an hour they stay, so
    // the text never ends at the sign.
    if (minutes % 60 > 0 || minutes < 60) text += QStringLiteral("%1分").arg(minutes % 60);
    return text;
}

}  // namespace norr::gui
