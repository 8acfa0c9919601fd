// A calendar time that jumps, forward or back, on a manual clock (the tick count goes on as it did):
// no not_playing alert (so nothing for the push channels) and no watchdog reload from it, the line
// "系统时间跳变 …" once per jump, and the rules still count their minutes on the tick count.
#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>
#include <vector>

#include "Clock.h"
#include "alerts/ClockJumpWatch.h"
#include "alerts/PlayWatch.h"
#include "history/HistoryTime.h"
#include "shell/PositionWatchdog.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

constexpr std::uint32_t kSecond = 1000;
constexpr std::uint32_t kMinute = 60 * kSecond;
constexpr int kPositions = ProgramModel::kPositions;

// The calendar time `ms` from now, the tick count left as it is: the clock was set.
void setCalendar(ManualClock& clock, qint64 ms) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(historyNow() + ms);
    clock.setLocalTime({t.date().year(), t.date().month(), 0, t.date().day(), t.time().hour(), t.time().minute(),
                        t.time().second(), t.time().msec()});
}

struct Fixture {
    Fixture() {
        model.setSnapshotSource([](int n) {
            return parseRobotSnapshot(R"({"robotId":)" + std::to_string(n) +
                                      R"(,"ready":true,"running":true,"awaitCode":0,"awaitMs":0})");
        });
        for (int n = 1; n <= kPositions; ++n) {
            PositionModel& position = model.position(n);
            position.setOpen(true);
            auto watchdog = std::make_unique<PositionWatchdog>(
                n, WatchdogSettings{}, PositionWatchdog::Hooks{[this] { ++reloads; }, [](const QString&) {}});
            watchdog->linkReported();
            QObject::connect(&position, &PositionModel::snapshotChanged, watchdog.get(),
                             [&position, w = watchdog.get()] { w->look(position.snapshot()); });
            watchdogs.push_back(std::move(watchdog));
        }
    }
    // Every position starts a chore.
    void play() {
        for (int n = 1; n <= kPositions; ++n) model.appendLog(n, QStringLiteral("正在执行: 内政征收"));
    }
    // `seconds` of looks, a second apart on both clocks.
    void looks(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(kSecond);
            model.takeSnapshots();
        }
    }

    ManualClock clock{1000, LocalTime{2026, 3, 0, 2, 20, 0, 0, 0}};
    ScopedClock installed{clock};
    ProgramModel model{QString(), QStringLiteral("2.02")};
    QStringList lines;  // the program's own lines
    PlayWatch playWatch{model, 30, [this](int n, const QString& text) { lines << QStringLiteral("%1 %2").arg(n).arg(text); }};
    ClockJumpWatch jumpWatch{model, [this](const QString& text) { lines << text; }};
    std::vector<std::unique_ptr<PositionWatchdog>> watchdogs;
    int reloads = 0;
};

TEST(ClockJumpTest, AJumpEitherWayMovesNoRuleAndIsToldOnce) {
    Fixture f;
    f.play();
    f.looks(10 * 60);  // ten minutes of play
    ASSERT_TRUE(f.lines.isEmpty());

    setCalendar(f.clock, (3 * 60 + 12) * qint64{kMinute});  // far past every limit on the calendar
    f.looks(5);
    EXPECT_EQ(f.lines, QStringList{QStringLiteral("系统时间跳变 +3小时12分")});
    setCalendar(f.clock, -(4 * 60 * qint64{kMinute}));  // and back, before the chores started
    f.looks(5);
    setCalendar(f.clock, -(45 * qint64{kMinute}));
    f.looks(5);
    EXPECT_EQ(f.lines, (QStringList{QStringLiteral("系统时间跳变 +3小时12分"), QStringLiteral("系统时间跳变 -4小时"),
                                    QStringLiteral("系统时间跳变 -45分")}));
    EXPECT_TRUE(f.model.alerts().empty());
    EXPECT_EQ(f.reloads, 0);

    // The rules count on: 30 minutes of ticks after the chores started, and only then, the alert.
    f.looks(20 * 60 - 16);
    EXPECT_TRUE(f.model.alerts().empty());
    f.looks(1);
    ASSERT_EQ(f.model.alerts().size(), static_cast<std::size_t>(kPositions));
    EXPECT_EQ(f.lines.last(), QStringLiteral("5 提醒: 已30分钟未执行任务"));
    EXPECT_EQ(f.reloads, 0);
}

// A watchdog waiting for a link (and one waiting out its pause) counts its seconds on ticks: a calendar
// jump past its limit reloads nothing, the limit itself does.
TEST(ClockJumpTest, AWatchdogWaitingForItsLimitIsNotMovedByAJump) {
    ManualClock clock{1000, LocalTime{2026, 3, 0, 2, 20, 0, 0, 0}};
    ScopedClock installed{clock};
    WatchdogSettings settings;  // link_timeout_s 120
    int reloads = 0;
    PositionWatchdog watchdog(1, settings, {[&reloads] { ++reloads; }, [](const QString&) {}});
    auto looks = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(kSecond);
            watchdog.look(std::nullopt);
        }
    };
    looks(60);
    setCalendar(clock, 5 * 60 * qint64{kMinute});
    looks(59);
    setCalendar(clock, -(24 * 60 * qint64{kMinute}));
    looks(0);
    EXPECT_EQ(reloads, 0);
    looks(1);  // 120 s of ticks since the page loaded
    EXPECT_EQ(reloads, 1);
    looks(settings.linkTimeoutS - 1);  // the next page's wait, a jump in the middle of it
    setCalendar(clock, 2 * 24 * 60 * qint64{kMinute});
    watchdog.look(std::nullopt);
    EXPECT_EQ(reloads, 1);
    looks(settings.backoffFirstS + 1);  // the limit, then the first pause, on ticks
    EXPECT_EQ(reloads, 2);
}

TEST(ClockJumpTest, SmallCorrectionsAndALongWaitBetweenLooksAreNoJump) {
    Fixture f;
    setCalendar(f.clock, 90 * qint64{kSecond});
    f.looks(1);
    setCalendar(f.clock, -(2 * qint64{kMinute}));  // exactly the threshold: not past it
    f.looks(1);
    f.clock.advance(6 * 60 * kMinute);  // no position looked for hours: both clocks moved
    f.model.takeSnapshots();
    EXPECT_TRUE(f.lines.filter(QStringLiteral("系统时间跳变")).isEmpty()) << f.lines.join(QLatin1Char('\n')).toStdString();
}

TEST(ClockJumpTest, TheJumpIsWrittenInDaysHoursAndMinutes) {
    struct Case {
        qint64 ms;
        const char* text;
    };
    const qint64 m = kMinute;
    for (const Case& c : {Case{(3 * 60 + 12) * m, "系统时间跳变 +3小时12分"}, Case{-45 * m, "系统时间跳变 -45分"},
                          Case{-150 * qint64{kSecond}, "系统时间跳变 -3分"}, Case{2 * 60 * m, "系统时间跳变 +2小时"},
                          Case{(26 * 60 + 5) * m, "系统时间跳变 +1天2小时5分"}, Case{-3 * 24 * 60 * m, "系统时间跳变 -3天"}}) {
        EXPECT_EQ(ClockJumpWatch::jumpText(c.ms), QString::fromUtf8(c.text)) << c.ms;
    }
}

}  // namespace
}  // namespace norr::gui
