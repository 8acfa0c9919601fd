// The daily digest: its numbers against --report's own output on the same small history, the time of
// day it goes out once (and not again when the clock is set back), the per-channel kinds that route
// it, and the keys that turn the chat commands and the digest on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <map>
#include <set>

#include "TestReceiver.h"
#include "history/HistoryReader.h"
#include "history/HistorySummary.h"
#include "history/HistoryTime.h"
#include "history/tests/HistoryFixture.h"
#include "notify/DailyDigest.h"
#include "notify/Notifier.h"
#include "state/ProgramModel.h"

namespace norr::gui::test {
namespace {

// Every "KEY=+N" / "成功N" figure a text holds, by position, in a fixed form both sides are brought to:
// "1 gold +500", "1 chore 祈福 2/1", "1 total 4/1".
std::map<QString, QString> reportFigures(const QStringList& lines) {
    // A line that fits none of the three patterns is skipped, so the rest of the report's wording
    // can change without touching this map.
    std::map<QString, QString> figures;
    // Gold comes before level here, while the digest's head line gives level first; that is why
    // the capture numbers are the other way round in digestFigures().
    static const QRegularExpression change(QStringLiteral(R"(^report: position (\d) .*gold_change=(\S+) level_change=(\S+))"));
    static const QRegularExpression chore(QStringLiteral(R"(^report: position (\d) chore (\S+) success=(\d+) failure=(\d+))"));
    // There is no end anchor, so a total line that goes on with " log_lines=1" still matches.
    static const QRegularExpression total(QStringLiteral(R"(^report: position (\d) total success=(\d+) failure=(\d+))"));
    for (const QString& line : lines) {
        if (const auto m = change.match(line); m.hasMatch()) {
            figures[m.captured(1) + QStringLiteral(" gold")] = m.captured(2);
            figures[m.captured(1) + QStringLiteral(" level")] = m.captured(3);
        } else if (const auto c = chore.match(line); c.hasMatch()) {
            figures[c.captured(1) + QStringLiteral(" chore ") + c.captured(2)] = c.captured(3) + '/' + c.captured(4);
        } else if (const auto t = total.match(line); t.hasMatch()) {
            figures[t.captured(1) + QStringLiteral(" total")] = t.captured(2) + '/' + t.captured(3);
        }
    }
    return figures;
}

// Brings the digest's text to the same keys and values as reportFigures(), so the two maps can be
// compared whole. A digest names the position once, in a head line, and its chore lines belong to
// the last head line seen.
std::map<QString, QString> digestFigures(const QString& text) {
    std::map<QString, QString> figures;
    // The group with name, level and gold is optional: "位置2：，重新载入0次" matches with the digit alone,
    // and captures 2 and 3 stay empty.
    static const QRegularExpression head(QStringLiteral(R"(^位置(\d)(?: \S+：等级\d+（(\S+)），金币\d+（(\S+)）)?)"));
    // Chore lines are told from the others by their two leading spaces and by ending right after
    // the failure count.
    static const QRegularExpression chore(QStringLiteral(R"(^  (\S+) 成功(\d+) 失败(\d+)$)"));
    QString position;
    for (const QString& line : text.split('\n')) {
        if (const auto m = head.match(line); m.hasMatch()) {
            position = m.captured(1);
            // A position without recorded figures gets no level or gold key, rather than an empty
            // one that the report's map would lack.
            if (!m.captured(2).isEmpty()) {
                figures[position + QStringLiteral(" level")] = m.captured(2);
                figures[position + QStringLiteral(" gold")] = m.captured(3);
            }
        } else if (const auto c = chore.match(line); c.hasMatch()) {
            // The digest writes the total as one more chore line, named 合计. It needs its own key,
            // or it would land under " chore 合计" and never match the report's " total".
            const QString key = c.captured(1) == QStringLiteral("合计") ? QStringLiteral(" total")
                                                                          : QStringLiteral(" chore ") + c.captured(1);
            figures[position + key] = c.captured(2) + '/' + c.captured(3);
        }
    }
    return figures;
}

// Runs the report into a temporary file, since printHistoryReport() writes to a FILE*, and returns
// its lines without their line ends. A non-zero result fails the test but the lines are still
// read, so they can show up in later messages.
QStringList printedReport(const QString& path) {
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(printHistoryReport(path, out), 0);
    // The stream was just written to; the position must go back to the start before it is read.
    std::rewind(out);
    QStringList lines;
    // A line longer than 4095 bytes would come back as two entries.
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) lines << QString::fromUtf8(buffer).trimmed();
    std::fclose(out);
    return lines;
}

class DailyDigestTest : public HistoryFixture {
protected:
    // Yesterday 22:00 and today 08:00-09:30 for position 1 (figures, chores, two watchdog reloads, lines
    // a few minutes apart and one after a long gap); one line for position 2; an old day for position 3.
    void SetUp() override {
        // The writer's handle is released when SetUp() ends, before a test opens its
        // HistoryReader.
        auto history = writer();
        ZDEng::PlayerInfo player;
        player.nickName = "北风";
        player.grades = 10;
        player.gold = 1000;
        // Three days back lies outside what the digest of today covers, so position 3 must not
        // appear in it at all.
        setDay(-3);
        recordEngineLog(history, 3, QStringLiteral("祈福成功"));
        // 22:00 yesterday is 23 hours before the 21:00 at which the digest is taken, so these
        // figures still count: level 10 and gold 1000 are the base for the later +1 and +500.
        setDay(-1, 22);
        history->recordFigures(1, player, true);
        recordEngineDebug(history, 1, QStringLiteral("内政征收完毕"));
        setDay(0, 8);
        player.grades = 11;
        player.gold = 1500;
        history->recordFigures(1, player, false);
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        // Play time is the sum of the short gaps between a position's lines: 8:00 to 8:05 to 8:12
        // gives 5 + 7 = 12 minutes. The ten hours before 8:00 and the 78 minutes after 8:12 are
        // too long to count.
        clock.setTimeOfDay(8, 5);
        recordEngineLog(history, 1, QStringLiteral("祈福失败"));
        recordEngineLog(history, 1, QStringLiteral("看门狗: 重新载入游戏页面（第1次）"));
        clock.setTimeOfDay(8, 12);
        // Recorded as an engine line, this one both counts as the second reload and stretches the
        // play time to 8:12. The same words written with LogOrigin::Program would not add play.
        recordEngineLog(history, 1, QStringLiteral("看门狗: 重新载入游戏页面（第2次）"));
        clock.setTimeOfDay(9, 30);  // a gap of more than kPlayGapMs: not played
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        // A single line has no gap to measure, so position 2 is listed with 0 minutes, and with no
        // figures and no chores.
        recordEngineLog(history, 2, QStringLiteral("开始挂机"));
        clock.setTimeOfDay(21, 0);
    }
};

// Compares the two outputs as figure maps, then checks the parts the report's map does not hold:
// reloads, play time and which positions are listed.
TEST_F(DailyDigestTest, ItsNumbersAgreeWithTheReport) {
    HistoryReader reader(path());
    const QString digest = digestText(reader, historyNow());
    const std::map<QString, QString> expected = reportFigures(printedReport(path()));
    // Guards against two empty maps comparing equal when a pattern no longer fits. The six are
    // position 1's gold, level, two chores and total, and position 2's total.
    ASSERT_EQ(expected.size(), 6u);  // the fixture's figures are all there
    EXPECT_EQ(digestFigures(digest), expected) << digest.toStdString();
    EXPECT_TRUE(digest.contains(QStringLiteral("位置1 北风：等级11（+1），金币1500（+500），重新载入2次，挂机约0小时12分")))
        << digest.toStdString();
    // With no figures recorded, nothing stands between the colon and the comma.
    EXPECT_TRUE(digest.contains(QStringLiteral("位置2：，重新载入0次，挂机约0小时0分")));
    EXPECT_FALSE(digest.contains(QStringLiteral("位置3")));
}

TEST_F(DailyDigestTest, TheProgramsOwnLinesCountAsReloadsButNotAsPlayOrLogLines) {
    {
        auto history = writer();
        clock.setTimeOfDay(20, 0);
        recordEngineLog(history, 4, QStringLiteral("开始挂机"));
        // A page that never links again: the watchdog writes every few minutes, and nothing plays.
        for (int minute : {5, 10, 15}) {
            clock.setTimeOfDay(20, minute);
            // minute / 5 numbers the reloads 1, 2 and 3. The lines are five minutes apart, a gap
            // that counts as play between engine lines, so only their origin keeps the play time
            // at zero.
            history->recordLog(4, QStringLiteral("看门狗: 重新载入游戏页面（第%1次）").arg(minute / 5), LogOrigin::Program,
                               std::nullopt);
        }
        clock.setTimeOfDay(21, 0);
    }
    HistoryReader reader(path());
    const QString digest = digestText(reader, historyNow());
    EXPECT_TRUE(digest.contains(QStringLiteral("位置4：，重新载入3次，挂机约0小时0分"))) << digest.toStdString();
    // log_lines is 1, for 开始挂机 alone: the three watchdog lines are left out of the report's count.
    EXPECT_TRUE(printedReport(path()).contains(QStringLiteral("report: position 4 total success=0 failure=0 log_lines=1")));
}

TEST_F(DailyDigestTest, GoesOutOnceADayAtItsTime) {
    QStringList sent;
    clock.setTimeOfDay(20, 59);
    // The time is given in minutes of the day, so 21 * 60 is 21:00. The object is made one minute
    // before that, so today's digest is still to come.
    DailyDigest digest(21 * 60, path(), nullptr, [&](const QString& title, const QString&) { sent << title; });
    digest.check();
    EXPECT_TRUE(sent.isEmpty());
    clock.setTimeOfDay(21, 0);
    digest.check();
    // A second check within the same minute must not send again.
    digest.check();
    EXPECT_EQ(sent, QStringList{kDigestTitle});
    // Going back to 20:00 and past 21:00 again crosses the set time twice on one day. The count
    // stays at 1, so what matters is the day already served and not the crossing.
    clock.setTimeOfDay(20, 0);  // set back the same day
    digest.check();
    clock.setTimeOfDay(21, 30);
    digest.check();
    EXPECT_EQ(sent.size(), 1);
    setDay(1, 21);
    digest.check();
    EXPECT_EQ(sent.size(), 2);

    // Started after the day's time: the first digest comes the next day.
    DailyDigest late(20 * 60, path(), nullptr, [&](const QString& title, const QString&) { sent << title; });
    // It is 21:00 on the next day and this digest's time was 20:00. It writes to the same list, so
    // a size of 2 shows it sent nothing.
    late.check();
    EXPECT_EQ(sent.size(), 2);
}

// Polls `done` for up to ten seconds while running this thread's event loop, so queued Qt events
// are handled during the wait. The last call decides, so a condition met just at the limit still
// counts.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

TEST(ChannelKindsTest, EachChannelSendsItsOwnKindsAndFallsBackToKinds) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    NotifySettings settings;
    // All three channels post to one receiver; the path tells them apart afterwards.
    settings.webhookUrl = QString::fromStdString(receiver.url("/hook"));
    settings.ntfyUrl = QString::fromStdString(receiver.url("/ntfy"));
    settings.telegramToken = QStringLiteral("t");
    settings.telegramChatId = QStringLiteral("1");
    settings.telegramApi = QString::fromStdString(receiver.url(""));
    settings.kinds = {QStringLiteral("login_failed"), QStringLiteral("digest")};   // webhook falls back to it
    settings.channelKinds.insert(QStringLiteral("ntfy"), {QStringLiteral("digest")});
    // An entry with an empty list means every kind, which differs from having no entry: that falls
    // back to `kinds`, as the webhook does here.
    settings.channelKinds.insert(QStringLiteral("telegram"), {});  // "all"
    Notifier notifier(settings, {}, nullptr);
    const std::vector<QString> kinds = {QStringLiteral("login_failed"), QStringLiteral("not_playing"),
                                        QStringLiteral("digest")};
    // The kind is also the alert's last text field, so it can be found again in the request body
    // whatever format the channel uses.
    for (const QString& kind : kinds) notifier.post({0, 0, 1, kind, QStringLiteral("t"), kind});
    // Two for the webhook (login_failed, digest), one for ntfy and three for telegram make six.
    ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() >= 6; }));
    EXPECT_EQ(receiver.requests().size(), 6u);
    notifier.shutdown();
    // A set, because the order in which the channels deliver does not matter.
    std::set<std::pair<std::string, std::string>> got;
    for (const ReceivedRequest& r : receiver.requests()) {
        const std::string channel = r.path == "/hook" ? "webhook" : r.path == "/ntfy" ? "ntfy" : "telegram";
        for (const QString& kind : kinds) {
            if (QString::fromStdString(r.body).contains(kind)) got.emplace(channel, kind.toStdString());
        }
    }
    EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{{"ntfy", "digest"},
                                                            {"telegram", "digest"},
                                                            {"telegram", "login_failed"},
                                                            {"telegram", "not_playing"},
                                                            {"webhook", "digest"},
                                                            {"webhook", "login_failed"}}));
}

// Each case is the body of a [notify] section, loaded from a real ini file and checked on the
// resulting settings.
TEST(ChatSettingsTest, TheKeysTurnCommandsKindsAndTheDigestOn) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("norrwisp.ini"));
    struct Case {
        const char* body;
        std::function<void(const NotifySettings&)> check;
    };
    const std::vector<Case> cases = {
        {"", [](const NotifySettings& s) {
             EXPECT_FALSE(s.telegramCommands);
             EXPECT_TRUE(s.ntfyCommandUrl.isEmpty());
             // -1 stands for no digest; a time that cannot be used, such as 25:00 below, ends in
             // the same value.
             EXPECT_EQ(s.digestAtMinute, -1);
             EXPECT_TRUE(s.channelKinds.isEmpty());
         }},
        {"telegram_token=1:x\ntelegram_chat_id=5\ntelegram_commands=true\ndigest_at=21:05\n"
         "ntfy_command_url=http://127.0.0.1:1/cmds/\nntfy_command_token=ct\n"
         "kinds=login_failed\nntfy_kinds=digest,not_playing\ntelegram_kinds=all\n",
         [](const NotifySettings& s) {
             EXPECT_TRUE(s.telegramCommands);
             // The slash at the end of the configured address is dropped.
             EXPECT_EQ(s.ntfyCommandUrl, QStringLiteral("http://127.0.0.1:1/cmds"));
             EXPECT_EQ(s.ntfyCommandToken, QStringLiteral("ct"));
             EXPECT_EQ(s.digestAtMinute, 21 * 60 + 5);
             // ntfy and telegram have their own lists, which replace `kinds` and do not add to it:
             // login_failed is in `kinds`, yet ntfy does not send it. The webhook has none, so
             // `kinds` decides for it.
             EXPECT_TRUE(s.channelSendsKind(QStringLiteral("ntfy"), QStringLiteral("digest")));
             EXPECT_FALSE(s.channelSendsKind(QStringLiteral("ntfy"), QStringLiteral("login_failed")));
             EXPECT_TRUE(s.channelSendsKind(QStringLiteral("telegram"), QStringLiteral("stopping")));
             EXPECT_FALSE(s.channelSendsKind(QStringLiteral("webhook"), QStringLiteral("stopping")));
             EXPECT_TRUE(s.channelSendsKind(QStringLiteral("webhook"), QStringLiteral("login_failed")));
             EXPECT_TRUE(s.notices.isEmpty()) << s.notices.join('\n').toStdString();
         }},
        // Commands without the bot's token stay off; they, a bad time and a bad kind are named.
        {"telegram_commands=true\ndigest_at=25:00\nwebhook_kinds=nonsense\n", [](const NotifySettings& s) {
             EXPECT_FALSE(s.telegramCommands);
             EXPECT_EQ(s.digestAtMinute, -1);
             EXPECT_EQ(s.notices.size(), 3) << s.notices.join('\n').toStdString();
             EXPECT_TRUE(s.notices.join('\n').contains(QStringLiteral("telegram_commands needs the Telegram channel")));
             EXPECT_TRUE(s.notices.join('\n').contains(QStringLiteral("webhook_kinds names no alert kind: nonsense")));
         }},
    };
    for (const Case& c : cases) {
        QFile file(ini);
        // The cases share one file; truncating keeps keys of the case before from leaking into
        // this one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[notify]\n") + c.body);
        file.close();
        SCOPED_TRACE(c.body);
        c.check(loadNotifySettings(readIniValues(ini)));
    }
}

}  // namespace
}  // namespace norr::gui::test
