#include <gtest/gtest.h>

#include <tuple>

#include "SettingsDocument.h"
#include "SettingsKeys.h"
#include "RobotFixture.h"
#include "task/RobotSettings.h"
#include "tasks/FarmTasks.h"

namespace ZDEng::test {
namespace {

namespace SK = norr::SettingsKeys;

using Setting = std::tuple<const char*, const char*, int>;  // section, key, value

Json::Value document(std::initializer_list<Setting> settings) {
    Json::Value doc = norr::defaultSettingsDocument();
    for (const auto& [section, key, value] : settings) doc[section][key] = value;
    return doc;
}

// Every chore switched on, donation chosen, one farm step.
Json::Value everythingOn() {
    return document({{SK::kSectionBasic, SK::kAutoSignin, 1},
                     {SK::kSectionBasic, SK::kAutoGuildPray, 1},
                     {SK::kSectionBasic, SK::kAutoDonate, 1},
                     {SK::kSectionBasic, SK::kSellRunes, 1},
                     {SK::kSectionBasic, SK::kAutoLevy, 1},
                     {SK::kSectionMilitary, SK::kWorldBoss, 1},
                     {SK::kSectionMilitary, SK::kMultiArena, 1},
                     {SK::kSectionMilitary, SK::kSingleChallenge, 2},
                     {SK::kSectionMilitary, SK::kBattlefieldHauling, 1},
                     {SK::kSectionMilitary, SK::kMaze, 1},
                     {SK::kSectionMilitary, SK::kGuildRealmIntruders, 1},
                     {SK::kSectionSingleDungeon, SK::kTempleTraining, 1},
                     {SK::kSectionSingleDungeon, SK::kDungeonOnSurplusStamina, 1},
                     {SK::kSectionFarm, SK::kFarmStealFriends, 1},
                     {SK::kSectionTaskSystem, SK::kHandInQuests, 1},
                     {SK::kSectionTaskSystem, SK::kDailyActivityTasks, 1}});
}

class BuildTest : public RobotFixture {
protected:
    // Hands the document to the robot as the host does and lets the next tick build (auto-play off).
    void build(const Json::Value& doc) {
        Json::Value command(Json::objectValue);
        command["cmd"] = SetConfs;
        command["robotId"] = 1;
        command["confs"] = doc;
        robot.handleCommand(command);
        robot.tick();
    }
    std::vector<int> codes() {
        std::vector<int> out;
        for (const auto& task : queue().tasks) out.push_back(task->sendCode);
        return out;
    }
    // The labels of the debug lines that start with `prefix`, in order, as UTF-8.
    std::vector<std::string> lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : host.lines(Kind::Debug))
            if (line.rfind(prefix, 0) == 0) out.push_back(norr::fromGbk(line.substr(prefix.size())));
        return out;
    }
};

TEST_F(BuildTest, WithoutSettingsOnlyPlayerInformationAndBattleControlAreQueued) {
    robot.m_rebuildPending = true;
    robot.tick();
    EXPECT_EQ(codes(), (std::vector<int>{4098, 4577}));
    EXPECT_TRUE(lines("del task: ").empty());
}

TEST_F(BuildTest, OnlyTheLevySwitchQueuesTheLevy) {
    Json::Value doc(Json::objectValue);
    doc[SK::kSectionBasic][SK::kAutoLevy] = 1;
    build(doc);
    EXPECT_EQ(codes(), (std::vector<int>{4098, 4131, 4577}));
    EXPECT_TRUE(lines("del task: ").empty());
}

TEST_F(BuildTest, AddsEveryChoreInTheFixedOrder) {
    build(everythingOn());
    EXPECT_EQ(lines("add task: "),
              (std::vector<std::string>{"更新玩家信息", "签到任务询问", "奖励获取询问", "祈祷次数查询", "祈祷", "贡献",
                                        "清理背包设置", "清理背包", "内政征收", "打世界boss", "多人竞技查询",
                                        "单人竞技查询", "战场拉矿", "查询地下迷宫", "公会秘境", "修行神殿",
                                        "单人副本", "农场系列任务", "任务奖励查询", "矿场采集查询", "设置战斗控制"}));
}

TEST_F(BuildTest, RemovesTheChoresOfSwitchesTurnedOffInTheFixedOrder) {
    build(everythingOn());
    queue().add(std::make_unique<ProbeTask>(&robot, catalogue::AstrologyAbort));
    host.clear();
    build(norr::defaultSettingsDocument());
    EXPECT_EQ(lines("del task: "),
              (std::vector<std::string>{"签到任务询问", "奖励获取询问", "祈祷次数查询", "祈祷", "贡献", "终止占星",
                                        "清理背包设置", "清理背包", "内政征收", "打世界boss", "多人竞技查询",
                                        "单人竞技查询", "战场拉矿", "查询地下迷宫", "公会秘境", "修行神殿",
                                        "单人副本", "农场系列任务", "任务奖励查询", "矿场采集查询"}));
    EXPECT_EQ(queue().astrologyStopTask, nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{4098, 4577}));
}

TEST_F(BuildTest, SwitchValuesChooseTheirChores) {
    struct Case {
        std::vector<Setting> settings;
        std::vector<int> present;
        std::vector<int> absent;
    };
    const std::vector<Case> cases = {
        {{{SK::kSectionMilitary, SK::kSingleChallenge, -1}}, {}, {4177}},
        {{{SK::kSectionMilitary, SK::kSingleChallenge, 0}}, {}, {4177}},
        {{{SK::kSectionMilitary, SK::kSingleChallenge, 1}}, {4177}, {}},
        {{{SK::kSectionMilitary, SK::kSingleChallenge, 4}}, {4177}, {}},
        {{}, {}, {4562, 4561}},
        {{{SK::kSectionBasic, SK::kSellPotions, 1}}, {4562, 4561}, {}},
        {{{SK::kSectionBasic, SK::kSellEquipment, 1}, {SK::kSectionBasic, SK::kSellRunes, -1}}, {}, {4562, 4561}},
        {{{SK::kSectionBasic, SK::kAutoDonate, 1}, {SK::kSectionBasic, SK::kDonateOrAstrology, 1}}, {4529}, {4513}},
        {{{SK::kSectionBasic, SK::kAutoDonate, 1}, {SK::kSectionBasic, SK::kDonateOrAstrology, 0}}, {4513}, {4529}},
        {{{SK::kSectionBasic, SK::kAutoDonate, 1}, {SK::kSectionBasic, SK::kDonateOrAstrology, 2}}, {}, {4513, 4529}},
        {{{SK::kSectionBasic, SK::kDonateOrAstrology, 1}}, {}, {4513, 4529}},
        {{{SK::kSectionFarm, SK::kFarmHarvest, -1}}, {}, {4257, 4262}},
        {{{SK::kSectionFarm, SK::kFarmChargeFriends, 1}}, {}, {4257}},  // a switch the engine never reads
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        queue().clear();
        Json::Value doc = norr::defaultSettingsDocument();
        for (const auto& [section, key, value] : cases[i].settings) doc[section][key] = value;
        build(doc);
        for (int code : cases[i].present) EXPECT_NE(queue().find(code), nullptr) << code;
        for (int code : cases[i].absent) EXPECT_EQ(queue().find(code), nullptr) << code;
    }
}

TEST_F(BuildTest, ChangingDonationToAstrologySwapsTheChores) {
    build(document({{SK::kSectionBasic, SK::kAutoDonate, 1}, {SK::kSectionBasic, SK::kDonateOrAstrology, 1}}));
    ASSERT_NE(queue().find(4529), nullptr);
    build(document({{SK::kSectionBasic, SK::kAutoDonate, 1}, {SK::kSectionBasic, SK::kDonateOrAstrology, 0}}));
    EXPECT_EQ(queue().find(4529), nullptr);
    EXPECT_NE(queue().find(4513), nullptr);
}

TEST_F(BuildTest, TheFarmStepsHarvestBeforeWeeding) {
    build(document({{SK::kSectionFarm, SK::kFarmWeedOwn, 1}, {SK::kSectionFarm, SK::kFarmHarvest, 1}}));
    auto* farm = FarmTask::findQueued(queue());
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->steps, (std::vector<std::int32_t>{4262, 4257}));
    EXPECT_EQ(farm->sendCode, 4262);
    EXPECT_EQ(farm->replyCode, 4262);
}

TEST_F(BuildTest, ANewFarmSelectionRenewsTheQueuedFarmTaskKeepingItsDueTime) {
    build(document({{SK::kSectionFarm, SK::kFarmHarvest, 1}, {SK::kSectionFarm, SK::kFarmHarvestTree, 1}}));
    auto* farm = FarmTask::findQueued(queue());
    ASSERT_NE(farm, nullptr);
    farm->due = now() + 777;
    farm->sendCode = farm->replyCode = 4259;  // as if it were on its second step
    build(document({{SK::kSectionFarm, SK::kFarmChargeTree, 1}, {SK::kSectionFarm, SK::kFarmWeedFriends, 1}}));
    ASSERT_EQ(FarmTask::findQueued(queue()), farm);
    EXPECT_EQ(farm->steps, (std::vector<std::int32_t>{4261, 4258}));
    EXPECT_EQ(farm->sendCode, 4261);
    EXPECT_EQ(farm->due, now() + 777);
    EXPECT_EQ(lines("add task: "), (std::vector<std::string>{"更新玩家信息", "农场系列任务", "设置战斗控制"}));
}

TEST_F(BuildTest, ATaskHoldingAnotherStepOrTheSweepCodeIsNotQueuedTwice) {
    const Json::Value doc = document({{SK::kSectionSingleDungeon, SK::kDungeonOnSurplusStamina, 1},
                                      {SK::kSectionFarm, SK::kFarmHarvest, 1},
                                      {SK::kSectionFarm, SK::kFarmStealFriends, 1}});
    build(doc);
    queue().find(4225)->sendCode = 4226;
    FarmTask::findQueued(queue())->sendCode = 4263;
    build(doc);
    EXPECT_EQ(queue().find(4225), nullptr);
    EXPECT_NE(queue().find(4226), nullptr);
    int farmTasks = 0;
    for (const auto& task : queue().tasks) farmTasks += dynamic_cast<FarmTask*>(task.get()) != nullptr;
    EXPECT_EQ(farmTasks, 1);
}

TEST_F(BuildTest, ASecondBuildKeepsQueuedTasksAndSendsTheBattleControlAgain) {
    build(everythingOn());
    std::vector<std::pair<int, std::int32_t>> before;
    for (const auto& task : queue().tasks) before.emplace_back(task->sendCode, task->due);
    queue().remove(4577);  // sent and gone
    host.clear();
    clock.advance(5000);
    build(everythingOn());
    EXPECT_EQ(lines("add task: "), std::vector<std::string>{"设置战斗控制"});
    EXPECT_TRUE(lines("del task: ").empty());
    for (const auto& [code, due] : before) {
        const BasicTask* task = queue().find(code);
        ASSERT_NE(task, nullptr) << code;
        if (code != 4577) {
            EXPECT_EQ(task->due, due) << code;
        }
    }
}

TEST_F(BuildTest, SettingsThatCannotBeReadCountAsOff) {
    Json::Value doc(Json::objectValue);
    doc[SK::kSectionBasic][SK::kAutoLevy] = "1";
    doc[SK::kSectionBasic][SK::kAutoSignin] = Json::Value(Json::arrayValue);
    doc[SK::kSectionMilitary] = 1;
    doc[SK::kSectionSingleDungeon][SK::kTempleTraining] = 1e20;
    doc[SK::kSectionTaskSystem][SK::kHandInQuests] = true;
    build(doc);
    EXPECT_EQ(codes(), (std::vector<int>{4098, 4481, 4577}));
}

TEST(RobotSettings, ReadsIntegersAndZeroForWhatCannotBeRead) {
    Json::Value doc(Json::objectValue);
    doc[SK::kSectionBasic][SK::kAutoLevy] = 1;
    doc[SK::kSectionBasic][SK::kDonateGoldMin] = "1000";
    doc[SK::kSectionBasic][SK::kAstrologyGoldMin] = 1e12;
    doc[SK::kSectionMilitary][SK::kSingleChallenge] = -1;
    EXPECT_EQ(readSetting(doc, SK::kSectionBasic, SK::kAutoLevy), 1);
    EXPECT_EQ(readSetting(doc, SK::kSectionBasic, SK::kDonateGoldMin), 0);
    EXPECT_EQ(readSetting(doc, SK::kSectionBasic, SK::kAstrologyGoldMin), 0);
    EXPECT_EQ(readSetting(doc, SK::kSectionMilitary, SK::kSingleChallenge), -1);
    EXPECT_EQ(readSetting(doc, SK::kSectionFarm, SK::kFarmHarvest), 0);
    EXPECT_EQ(readSetting(Json::Value(), SK::kSectionBasic, SK::kAutoLevy), 0);
}

}  // namespace
}  // namespace ZDEng::test
