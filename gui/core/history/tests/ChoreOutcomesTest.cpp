// The outcome table against the engine itself: a robot gets the real replies of each chore, and the
// lines its handlers write (log and debug, converted from GBK as the program converts them) must yield
// exactly the expected outcome - and every family of the table must be met.
#include <QSet>
#include <optional>

#include "Gbk.h"
#include "RobotFixture.h"
#include "history/ChoreOutcomes.h"
#include "task/TaskCatalogue.h"
#include "tasks/DailyTasks.h"
#include "tasks/FarmTasks.h"

namespace ZDEng::test {
namespace {

using norr::gui::ChoreOutcome;
using norr::gui::ChoreResult;
using norr::gui::EngineLine;

constexpr ChoreResult S = ChoreResult::Success;
constexpr ChoreResult F = ChoreResult::Failure;
constexpr ChoreResult A = ChoreResult::Already;

struct ReplyCase {
    int code;
    std::string body;           // empty: a well-formed envelope with `result`
    int result;
    const char* chore;          // null: no outcome
    ChoreResult outcome;
};

std::string envelope(int code, int result) {
    return R"({"cmd":)" + std::to_string(code) + R"(,"result":)" + std::to_string(result) +
           R"(,"scene":"","sceneType":0})";
}

class ChoreOutcomesTest : public RobotFixture {
protected:
    // Every outcome the recorded lines report, in order.
    std::vector<ChoreOutcome> outcomes() const {
        std::vector<ChoreOutcome> found;
        for (const Event& e : host.events()) {
            if (e.kind == Kind::Command) continue;
            const QString text = QString::fromStdString(norr::fromGbk(e.text));
            const EngineLine kind = e.kind == Kind::Log ? EngineLine::Log : EngineLine::Debug;
            if (auto outcome = norr::gui::classifyEngineLine(kind, text)) found.push_back(*outcome);
        }
        return found;
    }
};

TEST_F(ChoreOutcomesTest, EachReplyYieldsItsOneOutcome) {
    const std::vector<ReplyCase> cases = {
        {4113, R"({"cmd":4113,"data":{"hasSigned":true}})", 0, "签到", A},  // signed before: no second sign-in
        {4130, "", 0, "活跃奖励", S},
        {4130, "", 1, "活跃奖励", S},  // taken whatever the result, as the engine takes it
        {4131, "", 0, "内政征收", S},
        {4131, "", 2, "内政征收", F},
        {4531, R"({"cmd":4531,"data":{"leftTime":3}})", 0, nullptr, F},
        {4530, "", 0, "祈福", S},
        {4530, "", 1, "祈福", F},
        {4529, "", 0, "贡献", S},
        {4529, "", 1, "贡献", F},
        {4513, "", 0, "占星", S},
        {4513, "", 1, "占星", F},
        {4514, "", 0, nullptr, F},
        {4514, "", 1, nullptr, F},
        {4561, "", 0, "清理背包", S},
        {4561, "", 1, "清理背包", F},
        {4562, "", 0, nullptr, F},
        {4417, "", 0, "世界boss", S},
        {4417, "", 1, "世界boss", F},
        {4241, "", 0, "多人竞技", S},
        {4241, "", 3, "多人竞技", F},
        {4178, "", 0, "单人竞技", S},
        {4178, "", 1, nullptr, F},
        {4545, "", 0, "战场拉矿", S},
        {4545, "", -1, "战场拉矿", F},
        {4274, "", 0, "地下迷宫", S},
        {4274, "", 1, "地下迷宫", F},
        {4273, "", 0, nullptr, F},
        {4433, "", 0, "公会秘境", S},
        {4433, "", 1, "公会秘境", F},
        {4449, "", 0, "修行神殿", S},
        {4449, "", 1, "修行神殿", F},
        {4450, "", 0, nullptr, F},
        {4450, "", 1, nullptr, F},
        {4225, "", 0, "单人副本", S},
        {4225, "", 1, "单人副本", F},
        {4226, "", 2, "单人副本", F},
        {4259, "", 0, "农场", S},
        {4259, "", 1, "农场", F},
        {4482, "", 0, "任务奖励", S},
        {4482, "", 1, "任务奖励", F},
        {4465, "", 0, "矿场", S},
        {4465, "", 1, "矿场", F},
        {4098, R"({"cmd":4098,"data":{"gold":5}})", 0, nullptr, F},
        {4417, "{}", 0, nullptr, F},  // malformed: only the format error
    };
    // The farm's handler answers only while its series is queued.
    queue().add(std::make_unique<FarmTask>(&robot, taskLabel(catalogue::Farm)));

    QSet<QString> met;
    for (const ReplyCase& c : cases) {
        host.clear();
        robot.handlePacket(packet(c.code, c.body.empty() ? envelope(c.code, c.result) : c.body).get());
        const std::vector<ChoreOutcome> found = outcomes();
        const std::string label = std::to_string(c.code) + " result " + std::to_string(c.result);
        if (!c.chore) {
            EXPECT_TRUE(found.empty()) << label << ": " << found.front().chore.toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << label;
        EXPECT_EQ(found[0].chore, QString::fromUtf8(c.chore)) << label;
        EXPECT_EQ(found[0].result, c.outcome) << label;
        met.insert(found[0].chore);
    }

    for (const QString& family : norr::gui::choreFamilies()) {
        EXPECT_TRUE(met.contains(family)) << family.toStdString() << " never met";
    }
}

TEST_F(ChoreOutcomesTest, TheSigninRequestGoingOutIsTheSigninDone) {
    // The sign-in's execution has no reply: the request going out is the whole chore.
    robot.handlePacket(packet(4113, R"({"cmd":4113,"data":{"hasSigned":false}})").get());
    for (int i = 0; i < 5 && host.commands(MovieRequest).empty(); ++i) tickAfter(1000);
    ASSERT_EQ(host.sentCodes(), std::vector<int>{4114});
    const std::vector<ChoreOutcome> found = outcomes();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].chore, QStringLiteral("签到"));
    EXPECT_EQ(found[0].result, ChoreResult::Success);
}

// The length check lets every outcome line through, its longest and shortest texts of both kinds among
// them, and stops the packet dumps before they are converted.
TEST(ChoreOutcomeLengthTest, OnlyLinesThatCanBeOutcomesPass) {
    for (const char* utf8 : {"正在执行: 执行签到任务", "无法进入公会秘境", "已经签到", "祈福成功", "内政征收完毕"}) {
        EXPECT_TRUE(norr::gui::mayBeOutcome(norr::toGbk(utf8).c_str())) << utf8;
    }
    const std::string dump = "recv from network : " + envelope(4131, 0);
    EXPECT_FALSE(norr::gui::mayBeOutcome(dump.c_str()));
    EXPECT_FALSE(norr::gui::mayBeOutcome(nullptr));
}

}  // namespace
}  // namespace ZDEng::test
