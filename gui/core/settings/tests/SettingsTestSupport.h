// What the settings tests share: a settings file in a temporary directory with a store whose engine sink
// records every message, GBK conversion of readable literals, and the default document as it must be
// written, byte for byte once converted to GBK (members in GBK byte order).
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gbk.h"
#include "JsonWriter.h"
#include "settings/SettingsStore.h"

inline std::string g(const std::string& utf8) { return norr::toGbk(utf8); }

// The 79-key default document, members ordered by their GBK bytes.
inline const char* const kDefaultDocumentUtf8 =
    R"({"单人副本":{"CampaignId":0,"单人副本ID":-1,"使用扫荡功能":0,"体力不足自动使用体力药水":0,"体力多余值":20,"体力多余自动打所选单人副本":0,"自动打巢穴":0,"自动打墓地":0,"自动开神秘宝箱":0,"自动神殿修行":0,"自动选择适合我等级的副本":0},)"
    R"("基本背包":{"保留星星等级":1,"出售星星等级":1,"出售装备等级":1,"出现黑屏时自动刷新":0,"符文等级":1,"金币多于百分比":100,"捐献/占星":1,"捐献黄金最小值":1000,"声音提示":0,"药水等级":1,"占星黄金最小值":1000,"自动出售变身卡":0,"自动出售符文":0,"自动出售药水":0,"自动出售征兵符":0,"自动出售装备":0,"自动分解装备":0,"自动公会祈福":0,"自动合成战场宝箱":0,"自动捐献":0,"自动内政征收":0,"自动签到并领取活跃奖励":0,"自动使用经验书":0,"自动使用血瓶":0,"自动使用战场宝箱":0,"自动使用战魂珠":0,"自动刷新ID":0,"自动占星":0},)"
    R"("军事设置":{"参加战场战斗时自动运矿":0,"打地下迷宫到达层数":100,"打地下迷宫开始层数":0,"打地下迷宫使用钥匙":0,"进入公会秘境分钟":0,"进入公会秘境停留":0,"进入公会秘境停留时间":15,"进入公会秘境小时":12,"迷宫剩余层数使用扫荡":0,"世界BOSS死亡":0,"世界BOSS战自动使用礼金增加":0,"战斗时模拟鼠标点击":0,"自动参加多人竞技场":0,"自动参加世界BOSS战斗":0,"自动参加战场战斗":0,"自动打地下迷宫":0,"自动单人挑战":-1,"自动攻击野外宝藏":0,"自动攻击野外怪物":0,"自动攻击野外金矿":0,"自动攻击野外玩家":0,"自动公会秘境杀入侵者":0,"自动战斗控制":0},)"
    R"("农场设置":{"种植时如果种子不够自动购买种子":0,"自动给好友充能":0,"自动给好友除草除虫":0,"自动给自己除草除虫":0,"自动好友神树充能":0,"自动神树充能":0,"自动神树收获":0,"自动收获农场":0,"自动偷好友的菜":0,"自动种植ID":0},)"
    R"("任务系统":{"不自动完成杀怪类悬赏任务":0,"当剩余时间多于25分钟时免费刷新悬赏任务":0,"自动交任务时不交黑暗结晶任务":0,"自动使用高级悬赏公文":0,"自动提交已完成的主线/日常任务":0,"自动完成更高悬赏任务":0,"自动完成以下每日活跃任务":0}})";

inline Json::Value parsed(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(norr::parseJson(text, value)) << text;
    return value;
}

class SettingsFileTest : public ::testing::Test {
protected:
    std::string path() const { return m_dir.filePath(QStringLiteral("data")).toStdString(); }

    std::string fileBytes() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeFile(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
    bool fileExists() const { return std::ifstream(path()).is_open(); }

    QTemporaryDir m_dir;
    std::vector<std::string> m_sent;
    SettingsStore m_store{path(), [this](const std::string& message) { m_sent.push_back(message); }};
};
