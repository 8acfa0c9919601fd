// The alerts fed by the state model, on a manual clock: a position that has started no chore for N
// minutes (once, until it plays again), a watchdog at its longest backoff (once per series) and the
// program stopping; each raised into the model with its title and as a "提醒: " line.
#include <gtest/gtest.h>

#include "Clock.h"
#include "alerts/BackoffWatch.h"
#include "alerts/GiveUpWatch.h"
#include "alerts/PlayWatch.h"
#include "alerts/StoppingAlert.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

constexpr std::uint32_t kMinute = 60 * 1000;

struct Fixture {
    ManualClock clock{1000, LocalTime{2024, 5, 3, 1, 8, 0, 0, 0}};
    ScopedClock installed{clock};
    ProgramModel model{QString(), QStringLiteral("2.02")};
    std::vector<std::pair<int, QString>> log;
    AlertLog sink() {
        return [this](int position, const QString& text) { log.emplace_back(position, text); };
    }
    QStringList alertTexts() const {
        QStringList texts;
        for (const AlertEntry& alert : model.alerts()) {
            texts << QStringLiteral("%1|%2|%3|%4").arg(alert.position).arg(alert.kind, alert.title, alert.text);
        }
        return texts;
    }
};

TEST(AlertRulesTest, APositionWithoutAChoreStartForTheLimitIsToldOnceUntilItPlaysAgain) {
    Fixture f;
    PlayWatch watch(f.model, 30, f.sink());
    f.model.position(1).setOpen(true);
    f.clock.advance(10 * kMinute);
    f.model.position(3).setOpen(true);
    ZDEng::PlayerInfo player;
    player.nickName = "阿明";
    f.model.position(1).setPlayer(player, true);
    // Both robots reported ready and got their settings.
    f.model.position(1).setSettingsOutcome(QString());
    f.model.position(3).setSettingsOutcome(QString());

    f.clock.advance(20 * kMinute - 1);
    f.model.takeSnapshots();
    EXPECT_TRUE(f.model.alerts().empty());
    f.clock.advance(1);  // position 1 opened 30 minutes ago
    f.model.takeSnapshots();
    f.model.appendLog(3, QStringLiteral("正在执行 自动签到"));  // position 3 plays
    f.clock.advance(15 * kMinute);
    f.model.takeSnapshots();
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("1|not_playing|Norrwisp 位置1 阿明|已30分钟未执行任务")});
    EXPECT_EQ(f.log, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("提醒: 已30分钟未执行任务")}}));

    f.model.appendLog(1, QStringLiteral("正在执行 内政征收"));
    f.clock.advance(15 * kMinute);  // position 3: 30 minutes since its chore
    f.model.takeSnapshots();
    f.clock.advance(14 * kMinute);
    watch.check();
    EXPECT_EQ(f.model.alerts().size(), 2u);
    f.clock.advance(kMinute);  // position 1: 30 minutes since its new chore
    watch.check();
    f.clock.advance(60 * kMinute);  // nothing new: no repeat
    watch.check();
    EXPECT_EQ(f.alertTexts(), (QStringList{QStringLiteral("1|not_playing|Norrwisp 位置1 阿明|已30分钟未执行任务"),
                                           QStringLiteral("3|not_playing|Norrwisp 位置3|已30分钟未执行任务"),
                                           QStringLiteral("1|not_playing|Norrwisp 位置1 阿明|已30分钟未执行任务")}));

    f.model.position(3).setOpen(false);  // closed: nothing; reopened: the count starts again
    f.clock.advance(60 * kMinute);
    watch.check();
    f.model.position(3).setOpen(true);
    f.model.position(3).setSettingsOutcome(QString());
    f.clock.advance(29 * kMinute);
    watch.check();
    EXPECT_EQ(f.model.alerts().size(), 3u);
    f.clock.advance(kMinute);
    watch.check();
    EXPECT_EQ(f.model.alerts().size(), 4u);

    PlayWatch off(f.model, 0, f.sink());
    f.clock.advance(600 * kMinute);
    off.check();
    EXPECT_EQ(f.model.alerts().size(), 4u);
}

// A robot whose settings could not be sent still starts a chore of its own now and then (the player
// refresh): those starts are not the user's chores, so the position is told as not playing.
TEST(AlertRulesTest, ChoreStartsWithoutTheSettingsDoNotCountAsPlaying) {
    Fixture f;
    PlayWatch watch(f.model, 30, f.sink());
    PositionModel& position = f.model.position(2);
    position.setOpen(true);
    position.setSettingsOutcome(QStringLiteral("文件为空"));
    for (int minute = 0; minute < 30; ++minute) {
        f.model.appendLog(2, QStringLiteral("正在执行 刷新玩家信息"));
        f.clock.advance(kMinute);
        watch.check();
    }
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("2|not_playing|Norrwisp 位置2|已30分钟未执行任务")});

    // The file mended and the page reloaded: its settings go out at the next ready report.
    position.setSettingsOutcome(QString());
    f.model.appendLog(2, QStringLiteral("正在执行 自动签到"));
    f.clock.advance(29 * kMinute);
    watch.check();
    EXPECT_EQ(f.model.alerts().size(), 1u);
}

TEST(AlertRulesTest, AWatchdogAtItsLongestPauseIsToldOncePerSeries) {
    Fixture f;
    BackoffWatch watch(f.model, 600, f.sink());
    PositionModel& position = f.model.position(2);
    position.setOpen(true);
    const QString backoff = QStringLiteral("backoff");
    const std::vector<WatchdogFacts> steps = {
        {backoff, false, 3, 300},                       // a shorter pause
        {QStringLiteral("loading"), false, 4, 600},     // reloaded; the next pause would be the longest
        {backoff, false, 4, 600},                       // told
        {QStringLiteral("loading"), false, 5, 600},
        {backoff, false, 5, 600},                       // the same series: not again
        {QStringLiteral("linked"), true, 5, 600},
        {QStringLiteral("linked"), true, 5, 0},         // a minute of play ended the series
        {backoff, false, 9, 600},                       // a new series at its longest: told
    };
    for (const WatchdogFacts& facts : steps) {
        position.setWatchdog(facts);
    }
    const QString text = QStringLiteral("看门狗已重新载入游戏页面%1次仍未恢复，现每隔600秒再试一次（看门狗不会放弃）");
    EXPECT_EQ(f.alertTexts(), (QStringList{QStringLiteral("2|watchdog_backoff|Norrwisp 位置2|") + text.arg(4),
                                           QStringLiteral("2|watchdog_backoff|Norrwisp 位置2|") + text.arg(9)}));
    EXPECT_EQ(f.log.back(), (std::pair<int, QString>{2, QStringLiteral("提醒: ") + text.arg(9)}));

    position.setOpen(false);  // closing arms it again too
    position.setOpen(true);
    position.setWatchdog({backoff, false, 7, 600});
    EXPECT_EQ(f.model.alerts().size(), 3u);
}

TEST(AlertRulesTest, AWatchdogThatGaveUpIsToldOncePerPauseAndItsBackoffSaysItWill) {
    Fixture f;
    GiveUpWatch watch(f.model, 3, f.sink());
    BackoffWatch backoff(f.model, 600, f.sink(), nullptr, 3);
    PositionModel& position = f.model.position(4);
    position.setOpen(true);
    const std::vector<WatchdogFacts> steps = {
        {QStringLiteral("backoff"), false, 3, 600},  // the backoff alert names the pause to come
        {QStringLiteral("paused"), false, 3, 600},   // told
        {QStringLiteral("paused"), false, 3, 600},   // not again
        {QStringLiteral("loading"), false, 3, 0},    // resumed
        {QStringLiteral("paused"), false, 6, 600},   // gave up again: told again
    };
    for (const WatchdogFacts& facts : steps) {
        position.setWatchdog(facts);
    }
    const QString paused = QStringLiteral("4|watchdog_paused|Norrwisp 位置4|已暂停：看门狗重新载入3次仍未恢复");
    EXPECT_EQ(f.alertTexts(),
              (QStringList{QStringLiteral("4|watchdog_backoff|Norrwisp 位置4|"
                                          "看门狗已重新载入游戏页面3次仍未恢复，现每隔600秒再试一次（重新载入3次后暂停）"),
                           paused, paused}));
    EXPECT_EQ(f.log[1], (std::pair<int, QString>{4, QStringLiteral("提醒: 已暂停：看门狗重新载入3次仍未恢复")}));
}

TEST(AlertRulesTest, TheProgramStoppingIsAnAlertOfTheWholeProgram) {
    Fixture f;
    StoppingAlert stopping(f.model, f.sink());
    f.model.announceStopping();
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("0|stopping|Norrwisp|程序正在退出")});
    EXPECT_EQ(f.log, (std::vector<std::pair<int, QString>>{{0, QStringLiteral("提醒: 程序正在退出")}}));
}

}  // namespace
}  // namespace norr::gui
