/*
 * Builds a text summary of the last 24 hours from the history and sends it once a day. A repeating
 * timer compares the local time with the chosen minute, and the day last handled is kept as a
 * number so that later checks on that day do nothing. When the digest is due, check() calls the
 * flush hook, opens a reader just for this digest and passes the text on; digestText() also turns
 * read errors into text.
 */
#include "notify/DailyDigest.h"

#include <QDateTime>

#include "Clock.h"
#include "history/HistoryReader.h"
#include "history/HistorySummary.h"
#include "history/HistoryTime.h"
#include "history/LogText.h"

namespace norr::gui {
namespace {

// The watchdog's line for each of its reloads.
const QString kReloadLine = QStringLiteral("看门狗: 重新载入游戏页面");

QString signedNumber(qint64 n) { return (n >= 0 ? QStringLiteral("+") : QString()) + QString::number(n); }

// Seconds are dropped: 5430000 ms is 90 whole minutes and reads as 1 hour 30.
QString durationText(qint64 ms) {
    const qint64 minutes = ms / 60000;
    return QStringLiteral("%1小时%2分").arg(minutes / 60).arg(minutes % 60);
}

// Month and day take two digits each, so a later day always has the larger key and check() can
// compare keys with <=.
int dayKey(const norr::LocalTime& t) { return t.year * 10000 + t.month * 100 + t.day; }

}  // namespace

QString digestText(HistoryReader& reader, qint64 now) {
    if (!reader.isOpen()) {
        return QStringLiteral("无法读取历史记录：%1").arg(reader.error());
    }
    qint64 since = 0;
    const std::vector<PositionDay> days = lastDay(reader, now, &since);
    QStringList lines{QStringLiteral("近24小时（%1 至 %2）").arg(formatHistoryTime(since), formatHistoryTime(now))};
    for (const PositionDay& day : days) {
        int reloads = 0;
        qint64 played = 0;
        qint64 previous = -1;
        for (const LogRecord& line : reader.logLines(day.position, since, kHistoryLineLimit)) {
            // Counted before the origin check, which skips the program's own lines.
            reloads += line.text.startsWith(kReloadLine) ? 1 : 0;
            // Play is the engine's writing: the program's own lines (a watchdog reloading a page that
            // never links) are no play.
            if (line.origin != LogOrigin::Engine) {
                continue;
            }
            // Adds up the gaps between neighbouring engine lines; a gap over kPlayGapMs counts as
            // a break and adds nothing. This needs the lines oldest first, since the reverse order
            // would add negative spans. A single line gives 0.
            if (previous >= 0 && line.time - previous <= kPlayGapMs) {
                played += line.time - previous;
            }
            previous = line.time;
        }
        QString head = QStringLiteral("位置%1").arg(day.position);
        if (day.last) {
            head += QStringLiteral(" %1：等级%2（%3），金币%4（%5）")
                        .arg(keptPlayerName(day.last->name))
                        .arg(day.last->level)
                        .arg(signedNumber(day.last->level - day.first->level))
                        .arg(day.last->gold)
                        .arg(signedNumber(qint64{day.last->gold} - day.first->gold));
        } else {
            head += QStringLiteral("：");
        }
        lines << head + QStringLiteral("，重新载入%1次，挂机约%2").arg(reloads).arg(durationText(played));
        int success = 0;
        int failure = 0;
        for (const ChoreCount& count : day.counts) {
            lines << QStringLiteral("  %1 成功%2 失败%3").arg(count.chore).arg(count.success).arg(count.failure);
            success += count.success;
            failure += count.failure;
        }
        lines << QStringLiteral("  合计 成功%1 失败%2").arg(success).arg(failure);
    }
    if (days.empty()) {
        lines << QStringLiteral("近24小时没有记录");
    }
    // An error while reading replaces the whole text, so a partial digest is not passed off as
    // complete.
    return reader.ok() ? lines.join(QLatin1Char('\n')) : QStringLiteral("无法读取历史记录：%1").arg(reader.error());
}

DailyDigest::DailyDigest(int atMinute, QString historyPath, std::function<void()> flush, Send send, QObject* parent)
    : QObject(parent),
      m_atMinute(atMinute),
      m_historyPath(std::move(historyPath)),
      m_flush(std::move(flush)),
      m_send(std::move(send)) {
    const norr::LocalTime now = norr::localTime();
    if (now.hour * 60 + now.minute >= m_atMinute) {
        m_lastDay = dayKey(now);  // started after today's time: the first digest comes tomorrow
    }
    m_timer.setInterval(kCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DailyDigest::check);
    m_timer.start();
}

void DailyDigest::check() {
    const norr::LocalTime now = norr::localTime();
    const int today = dayKey(now);
    // Any check at or after the minute will do, so a late timer still sends that day. With <=, a
    // clock set back to an earlier day sends nothing again.
    if (now.hour * 60 + now.minute < m_atMinute || today <= m_lastDay) {
        return;
    }
    // Marked before the work, so a failed read is reported once and not at each check.
    m_lastDay = today;
    if (m_flush) {
        m_flush();
    }
    HistoryReader reader(m_historyPath);
    m_send(kDigestTitle, digestText(reader, historyNow()));
}

}  // namespace norr::gui
