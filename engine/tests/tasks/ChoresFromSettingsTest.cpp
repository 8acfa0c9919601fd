// Two hours across midnight of a robot whose settings switch on every chore of these families, with a
// simulated movie that answers each request as the game would (gold spent by contributions, two prayers
// and one sign-in a day). The robot builds its queue from the settings itself and runs on one-second
// ticks.
#include <gtest/gtest.h>

#include <map>

#include "ChoreFixture.h"
#include "JsonWriter.h"

namespace ZDEng::test {
namespace {

using namespace ZDEng;

// The game's side: what it answers to each request, and the state those answers change.
class SimulatedMovie {
public:
    // The reply to one request, or an empty text for a request that gets none.
    std::string answer(const Json::Value& request) {
        const int today = norr::localTime().day;
        if (today != day) {
            day = today;
            prayersLeft = 2;
            signedToday = false;
        }
        const int cmd = request["cmd"].asInt();
        ++sent[cmd];
        switch (cmd) {
        case 4098:
            return R"({"result":0,"cmd":4098,"sceneType":1,"scene":"city","data":{"gold":)" + std::to_string(gold) + "}}";
        case 4113:
            return std::string(R"({"data":{"hasSigned":)") + (signedToday ? "true" : "false") + "}}";
        case 4114:
            signedToday = true;
            return "";
        case 4129:
            return R"({"data":{"canAward":true}})";
        case 4481:
            return R"({"data":{"haveTaskAward":true}})";
        case 4483:
            return R"({"data":{"haveMining":true}})";
        case 4531:
            return R"({"data":{"leftTime":)" + std::to_string(prayersLeft) + "}}";
        case 4530:
            prayersLeft -= request["num"].asInt() > 0 ? 1 : 0;
            break;
        case 4529:
            gold -= request["gold"].asInt();
            break;
        default:
            break;
        }
        return R"({"result":0,"cmd":)" + std::to_string(cmd) + R"(,"sceneType":1,"scene":"city"})";
    }

    int gold = 25000;
    int day = 0;
    int prayersLeft = 0;
    bool signedToday = false;
    std::map<int, int> sent;  // requests per code
};

class ChoresFromSettingsTest : public ChoreFixture {
protected:
    // Ticks the robot every second for `seconds`, the movie answering each request right after it.
    ChoresFromSettingsTest() {
        host.commandHook = [this](int, int type, const char* data) {
            if (type == MovieRequest) pending.emplace_back(data);
        };
    }

    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            robot.tick();
            for (const std::string& text : pending) {
                Json::Value request;
                ASSERT_TRUE(norr::parseJson(text, request)) << text;
                const std::string reply = movie.answer(request);
                if (!reply.empty()) receive(request["cmd"].asInt(), reply);
            }
            pending.clear();
            ASSERT_EQ(robot.m_awaitCode, 0) << "every awaited reply was answered";
            maxQueue = std::max(maxQueue, queue().size());
        }
    }

    SimulatedMovie movie;
    std::vector<std::string> pending;  // requests of the current tick, not yet answered
    std::size_t maxQueue = 0;
};

const char kEveryChore[] =
    R"({"基本背包":{"自动签到并领取活跃奖励":1,"自动公会祈福":1,"自动捐献":1,"捐献/占星":%d,)"
    R"("捐献黄金最小值":1000,"占星黄金最小值":1000,"出售星星等级":1,"自动出售装备":1,"自动出售药水":1,)"
    R"("出售装备等级":2,"药水等级":3,"自动内政征收":1},)"
    R"("任务系统":{"自动提交已完成的主线/日常任务":1,"自动完成以下每日活跃任务":1}})";

std::string everyChore(int donateOrAstrology) {
    std::string text = kEveryChore;
    text.replace(text.find("%d"), 2, std::to_string(donateOrAstrology));
    return text;
}

TEST_F(ChoresFromSettingsTest, ContributionDay) {
    clock.setTimeOfDay(23, 0);
    configure(everyChore(1));
    run(2 * 60 * 60);

    std::map<int, int>& sent = movie.sent;
    EXPECT_EQ(sent[4113], 2) << "once a day";
    EXPECT_EQ(sent[4114], 2);
    EXPECT_GE(sent[4129], 4);
    EXPECT_EQ(sent[4130], sent[4129]);
    EXPECT_EQ(sent[4131], 3) << "at the start, after 50 and after 100 minutes";
    EXPECT_GE(sent[4531], 100);
    EXPECT_EQ(sent[4530], 4) << "two prayers a day";
    EXPECT_EQ(sent[4529], 1) << "one contribution spends all the gold";
    EXPECT_EQ(movie.gold, 0);
    EXPECT_EQ(sent[4513], 0);
    EXPECT_GE(sent[4562], 3);
    EXPECT_GE(sent[4561], 2);
    EXPECT_LE(sent[4561], sent[4562]);
    EXPECT_EQ(sent[4481], 3);
    EXPECT_EQ(sent[4482], 3);
    EXPECT_GE(sent[4483], 35);
    EXPECT_EQ(sent[4465], sent[4483]);
    EXPECT_LE(maxQueue, 20u);
}

TEST_F(ChoresFromSettingsTest, AstrologyDay) {
    clock.setTimeOfDay(23, 0);
    configure(everyChore(0));
    run(2 * 60 * 60);

    std::map<int, int>& sent = movie.sent;
    EXPECT_EQ(sent[4529], 0);
    EXPECT_GE(sent[4513], 1);
    // Every astrology after the first begins once a more important chore has ended the last one.
    EXPECT_GE(sent[4514], sent[4513] - 1);
    EXPECT_LE(sent[4514], sent[4513]);
    EXPECT_EQ(sent[4131], 3);
    EXPECT_LE(maxQueue, 20u);
}

}  // namespace
}  // namespace ZDEng::test
