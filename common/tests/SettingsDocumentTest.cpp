/*
 * Holds the settings document to hand-written tables: the default text is rebuilt from them and
 * compared byte for byte with the output of writeJson, so a changed key, value or member order
 * shows up. The tables are UTF-8 while the document's keys are GBK, so table names pass through
 * toGbk before they are compared. The other tests cover the default file per position, the
 * one-line message with its settings, and the reading side, where settingInt and settingValue give
 * 0 for what they cannot read.
 */
#include "SettingsDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "Gbk.h"
#include "JsonWriter.h"
#include "SettingsKeys.h"

namespace {

namespace SK = norr::SettingsKeys;

struct Section {
    const char* name;
    std::vector<std::pair<const char*, int>> keys;  // UTF-8, as the vocabulary tables give them
};

// The default document as the vocabulary tables list it: every switch 0, then the values.
const std::vector<Section>& tables() {
    static const std::vector<Section> t = {
        {"基本背包",
         {{"自动内政征收", 0}, {"自动签到并领取活跃奖励", 0}, {"自动公会祈福", 0}, {"自动捐献", 0},
          {"声音提示", 0}, {"出现黑屏时自动刷新", 0}, {"自动出售装备", 0}, {"自动使用血瓶", 0},
          {"自动出售符文", 0}, {"自动使用战魂珠", 0}, {"自动出售药水", 0}, {"自动分解装备", 0},
          {"自动出售变身卡", 0}, {"自动使用经验书", 0}, {"自动出售征兵符", 0}, {"自动使用战场宝箱", 0},
          {"自动合成战场宝箱", 0}, {"自动占星", 0}, {"自动刷新ID", 0}, {"金币多于百分比", 100},
          {"符文等级", 1}, {"药水等级", 1}, {"捐献黄金最小值", 1000}, {"占星黄金最小值", 1000},
          {"捐献/占星", 1}, {"出售星星等级", 1}, {"保留星星等级", 1}, {"出售装备等级", 1}}},
        {"军事设置",
         {{"自动攻击野外金矿", 0}, {"自动参加世界BOSS战斗", 0}, {"世界BOSS战自动使用礼金增加", 0},
          {"世界BOSS死亡", 0}, {"自动参加多人竞技场", 0}, {"自动参加战场战斗", 0},
          {"参加战场战斗时自动运矿", 0}, {"自动打地下迷宫", 0}, {"迷宫剩余层数使用扫荡", 0},
          {"自动公会秘境杀入侵者", 0}, {"进入公会秘境停留", 0}, {"战斗时模拟鼠标点击", 0},
          {"自动攻击野外怪物", 0}, {"自动攻击野外宝藏", 0}, {"自动攻击野外玩家", 0}, {"自动战斗控制", 0},
          {"自动单人挑战", -1}, {"打地下迷宫到达层数", 100}, {"进入公会秘境小时", 12},
          {"进入公会秘境分钟", 0}, {"进入公会秘境停留时间", 15}, {"打地下迷宫开始层数", 0},
          {"打地下迷宫使用钥匙", 0}}},
        {"单人副本",
         {{"体力多余自动打所选单人副本", 0}, {"体力不足自动使用体力药水", 0}, {"自动开神秘宝箱", 0},
          {"自动打巢穴", 0}, {"自动打墓地", 0}, {"自动神殿修行", 0}, {"使用扫荡功能", 0},
          {"自动选择适合我等级的副本", 0}, {"单人副本ID", -1}, {"CampaignId", 0}, {"体力多余值", 20}}},
        {"农场设置",
         {{"自动收获农场", 0}, {"自动偷好友的菜", 0}, {"自动神树充能", 0}, {"自动给好友充能", 0},
          {"自动神树收获", 0}, {"自动给好友除草除虫", 0}, {"种植时如果种子不够自动购买种子", 0},
          {"自动好友神树充能", 0}, {"自动给自己除草除虫", 0}, {"自动种植ID", 0}}},
        {"任务系统",
         {{"自动提交已完成的主线/日常任务", 0}, {"自动交任务时不交黑暗结晶任务", 0}, {"自动完成更高悬赏任务", 0},
          {"当剩余时间多于25分钟时免费刷新悬赏任务", 0}, {"不自动完成杀怪类悬赏任务", 0},
          {"自动使用高级悬赏公文", 0}, {"自动完成以下每日活跃任务", 0}}},
    };
    return t;
}

// The compact text of the tables, members sorted by their GBK bytes (std::string orders bytes unsigned).
std::string expectedDefaultText() {
    // Conversion comes before sorting: both maps are keyed by GBK bytes, whose order can differ
    // from that of the UTF-8 names. Names go between the quotes unescaped, so a match also
    // requires writeJson to put out the GBK bytes as they are.
    std::map<std::string, std::string> sections;
    for (const Section& s : tables()) {
        std::map<std::string, int> keys;
        for (const auto& [k, v] : s.keys) keys[norr::toGbk(k)] = v;
        std::string body = "{";
        // A body of size 1 is still just the opening brace, so the first member gets no comma: a=1
        // and b=2 grow the text to {"a":1 and then to {"a":1,"b":2 before the closing brace.
        for (const auto& [k, v] : keys) body += (body.size() > 1 ? "," : "") + ("\"" + k + "\":" + std::to_string(v));
        sections[norr::toGbk(s.name)] = body + "}";
    }
    std::string text = "{";
    for (const auto& [name, body] : sections) text += (text.size() > 1 ? "," : "") + ("\"" + name + "\":" + body);
    return text + "}\n";
}

TEST(SettingsDocument, DefaultDocumentIsByteForByteTheTables) {
    const Json::Value doc = norr::defaultSettingsDocument();
    EXPECT_EQ(norr::writeJson(doc), expectedDefaultText());
    std::size_t total = 0;
    for (const char* section : SK::kSections) total += doc[section].size();
    // The sections hold 28, 23, 11, 10 and 7 keys, which makes 79; a key added to the tables and
    // the document changes this number too.
    EXPECT_EQ(total, 79u);
}

TEST(SettingsDocument, SectionsAndSwitchListsFollowTheTablesOrder) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> lists = {
        {SK::kSections[0], {SK::kBasicSwitches.begin(), SK::kBasicSwitches.end()}},
        {SK::kSections[1], {SK::kMilitarySwitches.begin(), SK::kMilitarySwitches.end()}},
        {SK::kSections[2], {SK::kSingleDungeonSwitches.begin(), SK::kSingleDungeonSwitches.end()}},
        {SK::kSections[3], {SK::kFarmSwitches.begin(), SK::kFarmSwitches.end()}},
        {SK::kSections[4], {SK::kTaskSystemSwitches.begin(), SK::kTaskSystemSwitches.end()}},
    };
    ASSERT_EQ(lists.size(), tables().size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(tables()[i].name);
        EXPECT_EQ(std::string(lists[i].first), norr::toGbk(tables()[i].name));
        const auto& keys = lists[i].second;
        // The loop runs for the length of the switch list, so the switches must lead their table
        // section in the same order, and the value keys after them are not compared here. A switch
        // list may not be longer than its section.
        for (std::size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(std::string(keys[k]), norr::toGbk(tables()[i].keys[k].first));
    }
    EXPECT_EQ(std::string(SK::kCampaignId), "CampaignId");
    EXPECT_EQ(std::string(SK::kDonateOrAstrology), norr::toGbk("捐献/占星"));
}

TEST(SettingsDocument, DefaultFileHoldsTheDocumentForEveryPosition) {
    const Json::Value file = norr::defaultSettingsFile();
    EXPECT_EQ(file.getMemberNames(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    for (const auto& name : file.getMemberNames()) EXPECT_EQ(file[name], norr::defaultSettingsDocument());
}

TEST(SettingsDocument, SettingsMessageIsCmdConfsRobotIdOnOneLine) {
    Json::Value confs(Json::objectValue);
    confs[SK::kSectionBasic][SK::kAutoLevy] = 1;
    // jsoncpp keeps object members sorted by name, so cmd, confs and robotId come out in this
    // order however they were set.
    EXPECT_EQ(norr::settingsMessage(3, confs),
              "{\"cmd\":4,\"confs\":{\"" + norr::toGbk("基本背包") + "\":{\"" + norr::toGbk("自动内政征收") +
                  "\":1}},\"robotId\":3}\n");
    // Null settings stay in the message as null; the member is not left out.
    EXPECT_EQ(norr::settingsMessage(1, Json::Value()), "{\"cmd\":4,\"confs\":null,\"robotId\":1}\n");
}

TEST(SettingsDocument, IntegerConversionReadsWhatItCanAndZeroOtherwise) {
    // The int limits decide the large cases: 2147483647 is kept, while 2147483648 gives 0 and not
    // the -2147483648 that a wrapping 32-bit cast would give. Fractions are cut toward zero, so
    // -3.9 reads as -3. Text is not parsed: "1" reads as 0, although true reads as 1.
    const std::vector<std::pair<Json::Value, int>> cases = {
        {Json::Value(), 0},
        {Json::Value(7), 7},
        {Json::Value(-1), -1},
        {Json::Value(Json::UInt(2147483647u)), INT_MAX},
        {Json::Value(Json::UInt(2147483648u)), 0},
        {Json::Value(Json::Int64(-2147483649LL)), 0},
        {Json::Value(Json::UInt64(1ULL << 40)), 0},
        {Json::Value(3.9), 3},
        {Json::Value(-3.9), -3},
        {Json::Value(2147483647.0), INT_MAX},
        {Json::Value(3e10), 0},
        {Json::Value(-3e10), 0},
        {Json::Value(true), 1},
        {Json::Value(false), 0},
        {Json::Value("1"), 0},
        {Json::Value(Json::arrayValue), 0},
        {Json::Value(Json::objectValue), 0},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(norr::writeJson(value));
        EXPECT_EQ(norr::settingInt(value), expected);
    }
}

TEST(SettingsDocument, MissingOrMisshapenSectionsAndKeysReadAsZero) {
    Json::Value doc(Json::objectValue);
    doc[SK::kSectionBasic][SK::kAutoLevy] = 1;
    // Text in place of a section: jsoncpp refuses a member lookup on a string, so settingValue has
    // to see that the section is an object before it looks for the key.
    doc[SK::kSectionMilitary] = "text";
    EXPECT_EQ(norr::settingValue(doc, SK::kSectionBasic, SK::kAutoLevy), 1);
    EXPECT_EQ(norr::settingValue(doc, SK::kSectionBasic, SK::kAutoSignin), 0);
    EXPECT_EQ(norr::settingValue(doc, SK::kSectionMilitary, SK::kWorldBoss), 0);
    EXPECT_EQ(norr::settingValue(doc, SK::kSectionFarm, SK::kFarmHarvest), 0);
    // The same rule one level up: the document itself may be null, a number or an array.
    EXPECT_EQ(norr::settingValue(Json::Value(), SK::kSectionBasic, SK::kAutoLevy), 0);
    EXPECT_EQ(norr::settingValue(Json::Value(5), SK::kSectionBasic, SK::kAutoLevy), 0);
    EXPECT_EQ(norr::settingValue(Json::Value(Json::arrayValue), SK::kSectionBasic, SK::kAutoLevy), 0);
}

}  // namespace
