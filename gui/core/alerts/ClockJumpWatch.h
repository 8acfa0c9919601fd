// Tells when the system's calendar time jumps. At every look it compares how far the calendar time
// (historyNow: what log lines and the history are stamped with) moved with how far the monotonic clock
// (the clock seam's tick count) moved since the last look; when the two differ by more than
// kThresholdMs, it says so once, "系统时间跳变 +3小时12分" (or "-45分": the calendar set back), and
// goes on from the new calendar time. The "for N minutes" rules (the not_playing alert, the watchdog,
// the robots' queues) measure on the monotonic clock, so a jump moves none of them; this line tells the
// reader of the log why the times in it leap. A machine that slept shows as a jump forward by the time
// it slept (the monotonic clock stands still in a suspend).
//
// It looks at every second's snapshots (ProgramModel::snapshotsTaken, while a position is open) and on
// check(); a jump between two looks is told at the second.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

namespace norr::gui {

class ProgramModel;

class ClockJumpWatch : public QObject {
    Q_OBJECT
public:
    // Looks are a second apart; a time service's corrections are milliseconds. Two minutes off is a
    // clock that was set.
    static constexpr qint64 kThresholdMs = 2 * 60 * 1000;

    // `log` takes the line (the program's own, of no position).
    ClockJumpWatch(ProgramModel& model, std::function<void(const QString&)> log, QObject* parent = nullptr);

    void check();

    // "系统时间跳变 +3小时12分" for a jump of `ms` (rounded to the minute; days as "天").
    static QString jumpText(qint64 ms);

private:
    const std::function<void(const QString&)> m_log;
    qint64 m_lastCalendarMs;
    std::uint32_t m_lastTick;
};

}  // namespace norr::gui
