// Time as the history keeps it: milliseconds since the epoch (UTC), read through the clock seam so tests
// set the calendar by hand; days are the machine's local calendar days.
//
// Threads: any thread.
#pragma once

#include <QString>
#include <QtGlobal>

namespace norr::gui {

constexpr qint64 kMsPerHour = 3600LL * 1000;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;

// Now, from norr::localTime().
qint64 historyNow();
// The start of the local calendar day that holds `ms`.
qint64 startOfLocalDay(qint64 ms);
// The start of the local calendar day `days` days after the day that holds `ms` (negative: before).
qint64 startOfLocalDayAfter(qint64 ms, int days);
// "yyyy-MM-dd HH:mm:ss" in local time.
QString formatHistoryTime(qint64 ms);

}  // namespace norr::gui
