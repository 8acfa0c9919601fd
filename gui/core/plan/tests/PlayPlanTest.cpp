// The play plan as tables on the manual clock: what a rule text means at given local times (weekday
// edges, windows across midnight, a plan without edges), what cannot be read, and the keeper's switches
// (an override until the next edge, a clock jumped forward and back, the put-off start).
#include <gtest/gtest.h>

#include <QString>

#include "Clock.h"
#include "plan/PlanKeeper.h"
#include "plan/PlayPlan.h"

namespace norr::gui {
namespace {

const QString kExample = QStringLiteral("mon-fri 07:30-09:00,18:00-23:30; sat,sun 09:00-01:00");

// dayOfWeek: 0 = Sunday, as the calendar says. 2027-01-04 is a Monday.
LocalTime at(int dayOfWeek, int hour, int minute, int second = 0) {
    LocalTime t;
    t.year = 2027;
    t.month = 1;
    t.day = 3 + dayOfWeek;
    t.dayOfWeek = dayOfWeek;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

PlayPlan plan(const QString& text) {
    QString why;
    const auto parsed = parsePlayPlan(text, why);
    EXPECT_TRUE(parsed.has_value()) << why.toStdString();
    return parsed.value_or(PlayPlan{});
}

struct MomentCase {
    const char* name;
    QString rule;
    LocalTime now;
    QString status;
};

class PlanMomentTest : public testing::TestWithParam<MomentCase> {};

TEST_P(PlanMomentTest, SaysWhetherAndUntilWhen) {
    const MomentCase& c = GetParam();
    EXPECT_EQ(planStatusText(evaluatePlan(plan(c.rule), c.now)).toStdString(), c.status.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanMomentTest,
    testing::Values(
        MomentCase{"MondayBeforeFirst", kExample, at(1, 7, 29), QStringLiteral("休息中，07:30 开始")},
        MomentCase{"MondayAtStart", kExample, at(1, 7, 30), QStringLiteral("计划中，09:00 结束")},
        MomentCase{"MondayLastMinute", kExample, at(1, 8, 59, 59), QStringLiteral("计划中，09:00 结束")},
        MomentCase{"MondayAtEnd", kExample, at(1, 9, 0), QStringLiteral("休息中，18:00 开始")},
        MomentCase{"FridayNightToSaturday", kExample, at(5, 23, 30), QStringLiteral("休息中，09:00 开始")},
        MomentCase{"SaturdayAcrossMidnight", kExample, at(6, 23, 59), QStringLiteral("计划中，01:00 结束")},
        MomentCase{"SundayAfterMidnight", kExample, at(0, 0, 30), QStringLiteral("计划中，01:00 结束")},
        MomentCase{"SundayNightIntoMonday", kExample, at(1, 0, 59), QStringLiteral("计划中，01:00 结束")},
        MomentCase{"MondayAfterWeekend", kExample, at(1, 1, 0), QStringLiteral("休息中，07:30 开始")},
        MomentCase{"WrappingDayRange", QStringLiteral("fri-mon 10:00-11:00"), at(3, 12, 0),
                   QStringLiteral("休息中，10:00 开始")},
        MomentCase{"TouchingWindowsAreOne", QStringLiteral("daily 10:00-11:00,11:00-12:00"), at(2, 10, 5),
                   QStringLiteral("计划中，12:00 结束")},
        MomentCase{"WholeWeekHasNoEdge", QStringLiteral("daily 00:00-00:00"), at(2, 10, 5), QStringLiteral("计划中")},
        MomentCase{"OnceAWeek", QStringLiteral("Wed 10:00-10:01"), at(3, 10, 1), QStringLiteral("休息中，10:00 开始")}),
    [](const testing::TestParamInfo<MomentCase>& p) { return std::string(p.param.name); });

struct BadRule {
    const char* name;
    QString rule;
    QString why;
};

class PlanRefusalTest : public testing::TestWithParam<BadRule> {};

TEST_P(PlanRefusalTest, SaysWhy) {
    QString why;
    EXPECT_FALSE(parsePlayPlan(GetParam().rule, why).has_value());
    EXPECT_EQ(why.toStdString(), GetParam().why.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanRefusalTest,
    testing::Values(BadRule{"UnknownDay", QStringLiteral("mon-fry 07:30-09:00"), QStringLiteral("unknown days \"mon-fry\"")},
                    BadRule{"HourOutOfRange", QStringLiteral("daily 24:00-01:00"),
                            QStringLiteral("bad time range \"24:00-01:00\"")},
                    BadRule{"NoEnd", QStringLiteral("sat 09:00"), QStringLiteral("bad time range \"09:00\"")},
                    BadRule{"NoDays", QStringLiteral("09:00-10:00"), QStringLiteral("\"09:00-10:00\" is not days and times")},
                    BadRule{"SecondRuleBroken", QStringLiteral("daily 09:00-10:00; weekends 10:00-11:00"),
                            QStringLiteral("unknown days \"weekends\"")}),
    [](const testing::TestParamInfo<BadRule>& p) { return std::string(p.param.name); });

TEST(PlanRefusalTest, EmptyTextIsNoPlanAndNoProblem) {
    QString why = QStringLiteral("x");
    EXPECT_FALSE(parsePlayPlan(QStringLiteral("  "), why).has_value());
    EXPECT_TRUE(why.isEmpty());
}

// One step of a keeper's day: move the clock, look with the robot's state, and what it should say.
struct Step {
    enum Move { Advance, JumpTo, UserSwitch } move;
    int ms;           // Advance
    LocalTime to;     // JumpTo
    bool running;     // the robot's auto-play before the look
    std::optional<bool> run;
    QString log;
};

void play(PlanKeeper& keeper, ManualClock& clock, const std::vector<Step>& steps) {
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++);
        if (step.move == Step::Advance) clock.advance(static_cast<std::uint32_t>(step.ms));
        if (step.move == Step::JumpTo) clock.setLocalTime(step.to);
        if (step.move == Step::UserSwitch) keeper.overridden();
        const PlanKeeper::Action action = keeper.look(true, step.running);
        EXPECT_EQ(action.run, step.run);
        EXPECT_EQ(action.log.toStdString(), step.log.toStdString());
    }
}

TEST(PlanKeeperTest, SwitchesAtEdgesAndLeavesAnOverrideUntilTheNext) {
    ManualClock clock(1000, at(1, 7, 29, 58));
    ScopedClock installed(clock);
    PlanKeeper keeper(plan(kExample), 0, 1);
    play(keeper, clock,
         {
             {Step::Advance, 0, {}, false, std::nullopt, QStringLiteral("计划: 休息至07:30")},
             {Step::Advance, 1000, {}, false, std::nullopt, QString()},
             {Step::Advance, 1000, {}, false, true, QStringLiteral("计划: 挂机至09:00")},
             {Step::Advance, 1000, {}, true, std::nullopt, QString()},
             // The user stops it inside the window: the plan leaves it off...
             {Step::UserSwitch, 0, {}, false, std::nullopt, QString()},
             {Step::Advance, 60 * 60 * 1000, {}, false, std::nullopt, QString()},
             // ...until its end; the user's start in the rest after it holds until 18:00.
             {Step::Advance, 30 * 60 * 1000, {}, false, std::nullopt, QStringLiteral("计划: 休息至18:00")},
             {Step::UserSwitch, 0, {}, true, std::nullopt, QString()},
             {Step::Advance, 8 * 60 * 60 * 1000, {}, true, std::nullopt, QString()},
             {Step::Advance, 60 * 60 * 1000, {}, true, std::nullopt, QStringLiteral("计划: 挂机至23:30")},
             {Step::Advance, 5 * 60 * 60 * 1000 + 30 * 60 * 1000, {}, true, false,
              QStringLiteral("计划: 休息至07:30")},
         });
}

TEST(PlanKeeperTest, AClockJumpSettlesAtTheNextLook) {
    ManualClock clock(1000, at(2, 8, 0));
    ScopedClock installed(clock);
    PlanKeeper keeper(plan(kExample), 0, 1);
    play(keeper, clock,
         {
             {Step::Advance, 0, {}, false, true, QStringLiteral("计划: 挂机至09:00")},
             // Forward past the window's end (a suspend): off at once.
             {Step::JumpTo, 0, at(2, 12, 0), true, false, QStringLiteral("计划: 休息至18:00")},
             // Back into the same window (a manual set): on again.
             {Step::JumpTo, 0, at(2, 8, 30), false, true, QStringLiteral("计划: 挂机至09:00")},
             // Back over an override's edge: a jump into another stretch ends the override too.
             {Step::UserSwitch, 0, {}, false, std::nullopt, QString()},
             {Step::JumpTo, 0, at(2, 7, 0), false, std::nullopt, QStringLiteral("计划: 休息至07:30")},
             // A jump within the same stretch changes nothing.
             {Step::JumpTo, 0, at(2, 7, 10), false, std::nullopt, QString()},
         });
}

TEST(PlanKeeperTest, AWindowWithoutAnyNextStartSaysSo) {
    ManualClock clock(1000, at(3, 10, 0));
    ScopedClock installed(clock);
    PlanKeeper keeper(plan(QStringLiteral("daily 00:00-00:00")), 0, 1);
    EXPECT_EQ(keeper.look(true, false).log.toStdString(), "计划: 挂机");
    QString why;
    EXPECT_EQ(evaluatePlan(PlayPlan{}, at(3, 10, 0)).edgeMinuteOfDay, std::nullopt);
    PlanKeeper never(PlayPlan{}, 0, 1);
    EXPECT_EQ(never.look(true, true).log.toStdString(), "计划: 休息（七天内无时段）");
}

TEST(PlanKeeperTest, PutsTheStartOffWithinTheJitterAndNeverPastTheWindow) {
    for (std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        ManualClock clock(1000, at(1, 18, 0));
        ScopedClock installed(clock);
        // A ten-minute window and a start put off by up to an hour: at the latest a second before its end.
        PlanKeeper keeper(plan(QStringLiteral("daily 18:00-18:10")), 60, seed);
        int waitedS = 0;
        while (!keeper.look(true, false).run) {
            ASSERT_TRUE(keeper.startWaitMs().has_value());
            ASSERT_LE(*keeper.startWaitMs(), 10 * 60 * 1000);
            clock.advance(1000);
            ++waitedS;
        }
        EXPECT_LT(waitedS, 10 * 60);
        EXPECT_FALSE(keeper.startWaitMs().has_value());
    }
}

}  // namespace
}  // namespace norr::gui
