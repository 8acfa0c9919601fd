// A whole day of a robot with every battle, dungeon and farm switch on, built from a settings command
// and answered by a simulated movie that replies at once to every request with a plausible answer.
#include <algorithm>
#include <iterator>
#include <set>

#include "PlayingRobotFixture.h"
#include "JsonWriter.h"

namespace ZDEng::test {
namespace {

class DayReplayTest : public PlayingRobotTest {
protected:
    Json::Value settings(bool guildRealm) {
        Json::Value confs(Json::objectValue);
        auto set = [&confs](const char* section, const char* key, int value) { confs[section][key] = value; };
        for (const char* key : {keys::kFightControl, keys::kWorldBoss, keys::kMultiArena, keys::kBattlefieldHauling,
                                keys::kMaze})
            set(keys::kSectionMilitary, key, 1);
        set(keys::kSectionMilitary, keys::kGuildRealmIntruders, guildRealm ? 1 : 0);
        set(keys::kSectionMilitary, keys::kSingleChallenge, 1);
        set(keys::kSectionMilitary, keys::kMazeLastFloor, 100);
        set(keys::kSectionMilitary, keys::kGuildRealmHour, 12);
        set(keys::kSectionMilitary, keys::kGuildRealmMinute, 0);
        for (const char* key : {keys::kTempleTraining, keys::kDungeonOnSurplusStamina, keys::kUseSweep})
            set(keys::kSectionSingleDungeon, key, 1);
        set(keys::kSectionSingleDungeon, keys::kCampaignId, 1001);
        set(keys::kSectionSingleDungeon, keys::kSurplusStamina, 20);
        for (const char* key : keys::kFarmSwitches) set(keys::kSectionFarm, key, 1);
        return confs;
    }

    // The movie's answer to one request.
    static std::string answer(int code) {
        switch (code) {
        case CODE_PLAYER_INFO:
            return R"({"cmd":4098,"result":0,"scene":"","sceneType":0,"data":{"weary":150}})";
        case CODE_MULTI_BATTLE_REQ:
        case CODE_LAUNCH_BATTLE_REQ:
            return R"({"data":{"canBattle":true}})";
        case CODE_MAZE_WIPE_OUT_REQ:
            return R"({"cmd":4275,"result":0,"scene":"","sceneType":0,"data":{"towerIndex":12,"towerMaxIndex":30}})";
        default:
            return envelope(code, 0);
        }
    }

    // Runs the robot for `seconds`, answering every request; returns the codes sent, in order.
    std::vector<int> replay(int seconds) {
        std::vector<int> sent;
        for (int s = 0; s < seconds; ++s) {
            const std::size_t from = host.events().size();
            tickAfter(1000);
            maxQueue = std::max(maxQueue, queue().size());
            for (const std::string& text : requestsFrom(from)) {
                Json::Value request;
                EXPECT_TRUE(norr::parseJson(text, request));
                const int code = request["cmd"].asInt();
                sent.push_back(code);
                receive(code, answer(code));
            }
            if (robot.m_awaitCode != 0) {  // every awaited reply came at once
                ADD_FAILURE() << "stuck awaiting " << robot.m_awaitCode << " at second " << s;
                break;
            }
            host.clear();  // keeps a day's record from growing without end
        }
        return sent;
    }

    void start(bool guildRealm) {
        Json::Value command(Json::objectValue);
        command["cmd"] = SetConfs;
        command["confs"] = settings(guildRealm);
        robot.handleCommand(command);
    }

    std::size_t maxQueue = 0;
};

TEST_F(DayReplayTest, EveryChoreRunsWithinItsGatesAndTheQueueStaysSmall) {
    start(false);
    const std::vector<int> sent = replay(24 * 3600);
    const std::set<int> codes(sent.begin(), sent.end());
    for (int code : {4577, 4417, 4242, 4241, 4177, 4178, 4545, 4275, 4274, 4449, 4450, 4226, 4257, 4258, 4259,
                     4260, 4261, 4262, 4263})
        EXPECT_TRUE(codes.count(code)) << code;
    EXPECT_EQ(codes.count(CODE_GUILD_PLACE_EXE), 0u);
    EXPECT_LE(maxQueue, 16u);
    // From 10:00 to 10:00: 21 launches on each calendar day; the two hauls at 13:00.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), CODE_LAUNCH_BATTLE_EXE), 42);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), CODE_MINING_IN_FIELD), 2);
}

TEST_F(DayReplayTest, TheWorldBossTakesTheRobotOutOfTheGuildRealm) {
    start(true);
    const std::vector<int> sent = replay(24 * 3600);
    const auto boss = std::find(sent.begin(), sent.end(), CODE_FIGHT_BOSS);
    ASSERT_NE(boss, sent.end());
    // The realm was entered earlier in the day and was left after the last entry, before the fight.
    const auto entry = std::find(std::make_reverse_iterator(boss), sent.rend(), CODE_GUILD_PLACE_EXE);
    ASSERT_NE(entry, sent.rend());
    EXPECT_NE(std::find(entry.base(), boss, CODE_GUILD_PLACE_EXIT), boss);
    EXPECT_LE(maxQueue, 17u);
}

}  // namespace
}  // namespace ZDEng::test
