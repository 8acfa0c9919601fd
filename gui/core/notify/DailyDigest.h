// The daily digest ([notify] digest_at=HH:MM): once a day at that local time, a message of kind "digest"
// to the push channels with, per position that has history in the last 24 hours, the chores done and
// failed per family, the change of gold and level, the watchdog's reloads and the time played, all
// read from the history. The figures and chore counts are --report's own (lastDay), so the two agree.
// Time played is the sum of the gaps between the position's consecutive log lines that are at most
// kPlayGapMs apart (a playing robot writes a line every few minutes), over its newest
// kHistoryLineLimit lines of the day.
//
// A program started after the day's time sends no digest that day; a clock set back sends none twice
// for the same calendar day.
//
// Threads: GUI thread only (digestText: the thread that owns the reader).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace norr::gui {

class HistoryReader;

inline constexpr qint64 kPlayGapMs = 10 * 60 * 1000;
inline const QString kDigestTitle = QStringLiteral("Norrwisp 每日汇总");

// The digest's text for the 24 hours before `now`.
QString digestText(HistoryReader& reader, qint64 now);

class DailyDigest : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckIntervalMs = 20000;
    // Sends the digest's title and text.
    using Send = std::function<void(const QString& title, const QString& text)>;

    // `atMinute` minutes after midnight; `historyPath` the database read; `flush` (may be empty) hands
    // the history writer's waiting rows to the file first.
    DailyDigest(int atMinute, QString historyPath, std::function<void()> flush, Send send, QObject* parent = nullptr);

    // Sends the digest when its time of day has come and it was not sent this calendar day (the timer's
    // work; tests call it after setting the clock).
    void check();

private:
    const int m_atMinute;
    const QString m_historyPath;
    const std::function<void()> m_flush;
    const Send m_send;
    int m_lastDay = 0;  // yyyymmdd of the last digest's day
    QTimer m_timer;
};

}  // namespace norr::gui
