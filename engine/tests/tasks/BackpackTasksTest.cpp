// Backpack clean-up on one robot: the cycle of item-type settings with its waits, and the sale that
// each successful setting arms.
#include <gtest/gtest.h>

#include "ChoreFixture.h"
#include "task/TaskTimer.h"
#include "tasks/BackpackTasks.h"

namespace ZDEng::test {
namespace {

using namespace ZDEng;
using Lines = std::vector<std::string>;
using Requests = std::vector<std::string>;

class BackpackTasksTest : public ChoreFixture {
protected:
    // Sell switches and grades (equipment quality 2, rune level 4, potion level 3).
    void sell(int equipment, int runes, int potions) {
        configure(R"({"基本背包":{"自动出售装备":)" + std::to_string(equipment) + R"(,"自动出售符文":)" +
                  std::to_string(runes) + R"(,"自动出售药水":)" + std::to_string(potions) +
                  R"(,"出售装备等级":2,"符文等级":4,"药水等级":3}})");
    }
};

std::string settingRequest(int type, int grade) {
    return "{\"cmd\":4562,\"maxGrade\":" + std::to_string(grade) + ",\"type\":" + std::to_string(type) + "}\n";
}

TEST_F(BackpackTasksTest, SettingCycleAndWaits) {
    struct Case {
        int equipment, runes, potions;
        std::vector<std::pair<int, int>> sends;  // (type, period set after that send), in order
    };
    const Case cases[] = {
        {0, 0, 1, {{3, 3600000}, {3, 3600000}}},
        {1, 1, 0, {{1, 3600000}, {2, 60000}, {1, 3600000}}},
        {1, 0, 1, {{1, 3600000}, {3, 60000}}},
        {1, 1, 1, {{1, 60000}, {2, 3600000}, {3, 60000}, {1, 60000}}},
    };
    const int grades[] = {0, 2, 4, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.equipment << c.runes << c.potions);
        queue().clear();
        sell(c.equipment, c.runes, c.potions);
        auto* task = enqueue<ClearPackageSettingExeTask>();
        EXPECT_EQ(task->period, 30000);
        for (const auto& [type, period] : c.sends) {
            clearHost();
            tickAfter(static_cast<std::uint32_t>(task->period) + 1000);
            EXPECT_EQ(requests(), Requests{settingRequest(type, grades[type])});
            EXPECT_EQ(task->period, period);
            EXPECT_EQ(task->due, ZDEng::timerAdd(now(), period));
            EXPECT_EQ(robot.m_awaitCode, 0);
        }
    }
}

TEST_F(BackpackTasksTest, GradeIsReadAtEverySend) {
    sell(0, 1, 0);
    auto* task = enqueue<ClearPackageSettingExeTask>();
    tickAfter();
    configure(R"({"基本背包":{"自动出售符文":1,"符文等级":5}})");
    clearHost();
    tickAfter(static_cast<std::uint32_t>(task->period) + 1000);
    EXPECT_EQ(requests(), Requests{settingRequest(2, 5)});
}

TEST_F(BackpackTasksTest, TypesAreFixedWhenTheTaskIsMade) {
    // A switch holding 2 counts for the build's sum but selects no type: nothing is ever sent.
    sell(2, 0, 0);
    auto* task = enqueue<ClearPackageSettingExeTask>();
    EXPECT_TRUE(task->itemTypes.empty());
    for (int i = 0; i < 3; ++i) tickAfter(31000);
    EXPECT_TRUE(requests().empty());

    // Switching potions on later does not change a queued task's list.
    queue().clear();
    sell(1, 0, 0);
    task = enqueue<ClearPackageSettingExeTask>();
    sell(1, 0, 1);
    EXPECT_EQ(task->itemTypes, (std::vector<std::int32_t>{1}));
}

TEST_F(BackpackTasksTest, EachSuccessfulSettingArmsOneSale) {
    sell(0, 0, 1);
    enqueue<ClearPackageSettingExeTask>();
    auto* sale = enqueue<ClearPackageExeTask>();
    tickAfter();
    EXPECT_EQ(requests(), Requests{settingRequest(3, 3)});

    // Not armed: the sale is postponed ten seconds at a time.
    for (int i = 0; i < 4; ++i) tickAfter(10000);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_FALSE(sale->armed);

    clearHost();
    receiveEnvelope(4562, 0);
    EXPECT_EQ(lines(), (Lines{"D:背包设置成功", "L:背包设置成功"}));
    EXPECT_TRUE(sale->armed);
    for (int i = 0; i < 3; ++i) tickAfter(10000);
    EXPECT_EQ(requests(), Requests{"{\"Value\":\"\",\"cmd\":4561,\"id\":1}\n"});
    EXPECT_FALSE(sale->armed);
    EXPECT_EQ(sale->period, 3600000);
    EXPECT_EQ(robot.m_awaitCode, 0);

    // The next sale needs the next setting reply, an hour later at the earliest.
    clearHost();
    receiveEnvelope(4562, 0);
    tickAfter(60000);
    EXPECT_TRUE(requests().empty());
}

TEST_F(BackpackTasksTest, SettingReplies) {
    struct Case {
        const char* body;
        bool arms;
        Lines lines;
    };
    const Case cases[] = {
        {R"({"result":0,"cmd":4562,"sceneType":0,"scene":""})", true, {"D:背包设置成功", "L:背包设置成功"}},
        {R"({"result":1,"cmd":4562,"sceneType":0,"scene":""})", false, {"L:背包设置失败", "D:背包设置失败"}},
        {R"({"result":0,"cmd":4562,"sceneType":0})", false, {"D:回复格式错误"}},
        {R"({"result":"0","cmd":4562,"sceneType":0,"scene":""})", false, {"D:回复格式错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        queue().clear();
        auto* sale = enqueue<ClearPackageExeTask>();
        clearHost();
        receive(4562, c.body);
        EXPECT_EQ(sale->armed, c.arms);
        EXPECT_EQ(lines(), c.lines);
    }
    // Without a sale task queued the reply only writes its lines.
    queue().clear();
    clearHost();
    receiveEnvelope(4562, 0);
    EXPECT_EQ(lines(), (Lines{"D:背包设置成功", "L:背包设置成功"}));
}

TEST_F(BackpackTasksTest, SettingReplyAlsoRefreshesThePlayer) {
    receiveEnvelope(4562, 0, R"("data":{"gold":4321})");
    EXPECT_EQ(robot.m_playerInfo.gold, 4321);
    EXPECT_EQ(host.count([](const Event& e) { return e.kind == Kind::Command && e.type == PlayerUpdate; }), 1);
}

TEST_F(BackpackTasksTest, SaleOutcomes) {
    receiveEnvelope(4561, 0);
    EXPECT_EQ(lines(), (Lines{"L:装备清理成功", "D:装备清理成功"}));
    clearHost();
    receiveEnvelope(4561, 7);
    EXPECT_EQ(lines(), (Lines{"L:无法进行装备清理", "D:装备清理失败"}));
    clearHost();
    receive(4561, "{");
    EXPECT_EQ(lines(), Lines{"D:回复格式错误"});
}

}  // namespace
}  // namespace ZDEng::test
