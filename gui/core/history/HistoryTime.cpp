/*
 * Converts between epoch milliseconds and the machine's local calendar; only historyNow reads the
 * clock.
 */
#include "history/HistoryTime.h"

#include <QDateTime>

#include "Clock.h"

namespace norr::gui {

qint64 historyNow() {
    const norr::LocalTime t = norr::localTime();
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.milliseconds))
        .toMSecsSinceEpoch();
}

qint64 startOfLocalDay(qint64 ms) { return startOfLocalDayAfter(ms, 0); }

qint64 startOfLocalDayAfter(qint64 ms, int days) {
    // Steps by calendar date, not by 24 hours, so a day of 23 or 25 hours still leads to the right
    // midnight.
    return QDateTime::fromMSecsSinceEpoch(ms).date().addDays(days).startOfDay().toMSecsSinceEpoch();
}

QString formatHistoryTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace norr::gui
