// The settings vocabulary both deliverables compile: the five section names, in order, and every key of
// the settings document, as GBK bytes (the document, the settings file and the engine's lookups all use
// these bytes). The sources spell them in UTF-8; SettingsKeys.cpp converts them once at start-up.
//
// The constants are set during static initialisation of SettingsKeys.cpp: read them at run time, not
// from another file's static initialisers. After that they are constant; safe on any thread.
//
// "单人副本ID" (the single-dungeon page's selected button) is the one key the GUI writes that is not
// here: that page declares it itself.
#pragma once

#include <array>

namespace norr::SettingsKeys {

// Sections.
extern const char* const kSectionBasic;          // "基本背包"
extern const char* const kSectionMilitary;       // "军事设置"
extern const char* const kSectionSingleDungeon;  // "单人副本"
extern const char* const kSectionFarm;           // "农场设置"
extern const char* const kSectionTaskSystem;     // "任务系统"
// The sections in the order every walk over all of them uses.
extern const std::array<const char*, 5> kSections;

// "基本背包": switches.
extern const char* const kAutoLevy;                  // "自动内政征收"
extern const char* const kAutoSignin;                // "自动签到并领取活跃奖励"
extern const char* const kAutoGuildPray;             // "自动公会祈福"
extern const char* const kAutoDonate;                // "自动捐献"
extern const char* const kSoundAlert;                // "声音提示"
extern const char* const kRefreshOnBlackScreen;      // "出现黑屏时自动刷新"
extern const char* const kSellEquipment;             // "自动出售装备"
extern const char* const kUseHealthPotions;          // "自动使用血瓶"
extern const char* const kSellRunes;                 // "自动出售符文"
extern const char* const kUseBattleSoulBeads;        // "自动使用战魂珠"
extern const char* const kSellPotions;               // "自动出售药水"
extern const char* const kDecomposeEquipment;        // "自动分解装备"
extern const char* const kSellTransformCards;        // "自动出售变身卡"
extern const char* const kUseExpBooks;               // "自动使用经验书"
extern const char* const kSellConscriptTalismans;    // "自动出售征兵符"
extern const char* const kOpenBattlefieldChests;     // "自动使用战场宝箱"
extern const char* const kCombineBattlefieldChests;  // "自动合成战场宝箱"
extern const char* const kAutoAstrology;             // "自动占星"
// "基本背包": values.
extern const char* const kRefreshMode;          // "自动刷新ID"
extern const char* const kGoldAbovePercent;     // "金币多于百分比"
extern const char* const kRuneLevel;            // "符文等级"
extern const char* const kPotionLevel;          // "药水等级"
extern const char* const kDonateGoldMin;        // "捐献黄金最小值"
extern const char* const kAstrologyGoldMin;     // "占星黄金最小值"
extern const char* const kDonateOrAstrology;    // "捐献/占星": 0 astrology, 1 donation
extern const char* const kSellStarLevel;        // "出售星星等级"
extern const char* const kKeepStarLevel;        // "保留星星等级"
extern const char* const kSellEquipmentLevel;   // "出售装备等级"

// "军事设置": switches.
extern const char* const kAttackWildGoldMines;   // "自动攻击野外金矿"
extern const char* const kWorldBoss;             // "自动参加世界BOSS战斗"
extern const char* const kWorldBossGiftMoney;    // "世界BOSS战自动使用礼金增加"
extern const char* const kWorldBossDeath;        // "世界BOSS死亡"
extern const char* const kMultiArena;            // "自动参加多人竞技场"
extern const char* const kBattlefield;           // "自动参加战场战斗"
extern const char* const kBattlefieldHauling;    // "参加战场战斗时自动运矿"
extern const char* const kMaze;                  // "自动打地下迷宫"
extern const char* const kMazeSweepRest;         // "迷宫剩余层数使用扫荡"
extern const char* const kGuildRealmIntruders;   // "自动公会秘境杀入侵者"
extern const char* const kGuildRealmStay;        // "进入公会秘境停留"
extern const char* const kSimulateMouseClicks;   // "战斗时模拟鼠标点击"
extern const char* const kAttackWildMonsters;    // "自动攻击野外怪物"
extern const char* const kAttackWildTreasures;   // "自动攻击野外宝藏"
extern const char* const kAttackWildPlayers;     // "自动攻击野外玩家"
extern const char* const kFightControl;          // "自动战斗控制"
// "军事设置": values.
extern const char* const kSingleChallenge;        // "自动单人挑战"
extern const char* const kMazeLastFloor;          // "打地下迷宫到达层数"
extern const char* const kGuildRealmHour;         // "进入公会秘境小时"
extern const char* const kGuildRealmMinute;       // "进入公会秘境分钟"
extern const char* const kGuildRealmStayMinutes;  // "进入公会秘境停留时间"
extern const char* const kMazeFirstFloor;         // "打地下迷宫开始层数"
extern const char* const kMazeKeyUse;             // "打地下迷宫使用钥匙"

// "单人副本": switches.
extern const char* const kDungeonOnSurplusStamina;  // "体力多余自动打所选单人副本"
extern const char* const kStaminaPotions;           // "体力不足自动使用体力药水"
extern const char* const kMysteryChests;            // "自动开神秘宝箱"
extern const char* const kLair;                     // "自动打巢穴"
extern const char* const kGraveyard;                // "自动打墓地"
extern const char* const kTempleTraining;           // "自动神殿修行"
extern const char* const kUseSweep;                 // "使用扫荡功能"
extern const char* const kDungeonForMyLevel;        // "自动选择适合我等级的副本"
// "单人副本": values.
extern const char* const kCampaignId;      // "CampaignId"
extern const char* const kSurplusStamina;  // "体力多余值"

// "农场设置": switches.
extern const char* const kFarmHarvest;            // "自动收获农场"
extern const char* const kFarmStealFriends;       // "自动偷好友的菜"
extern const char* const kFarmChargeTree;         // "自动神树充能"
extern const char* const kFarmChargeFriends;      // "自动给好友充能"
extern const char* const kFarmHarvestTree;        // "自动神树收获"
extern const char* const kFarmWeedFriends;        // "自动给好友除草除虫"
extern const char* const kFarmBuySeeds;           // "种植时如果种子不够自动购买种子"
extern const char* const kFarmChargeFriendTrees;  // "自动好友神树充能"
extern const char* const kFarmWeedOwn;            // "自动给自己除草除虫"
// "农场设置": values.
extern const char* const kPlantingMode;  // "自动种植ID"

// "任务系统": switches (no values).
extern const char* const kHandInQuests;          // "自动提交已完成的主线/日常任务"
extern const char* const kSkipDarkCrystalQuests; // "自动交任务时不交黑暗结晶任务"
extern const char* const kHigherBountyQuests;    // "自动完成更高悬赏任务"
extern const char* const kFreeBountyRefresh;     // "当剩余时间多于25分钟时免费刷新悬赏任务"
extern const char* const kSkipMonsterBounties;   // "不自动完成杀怪类悬赏任务"
extern const char* const kAdvancedBountyDocs;    // "自动使用高级悬赏公文"
extern const char* const kDailyActivityTasks;    // "自动完成以下每日活跃任务"

// The switch keys of each page, in the order the page keeps them (load, save and defaults walk these).
extern const std::array<const char*, 18> kBasicSwitches;
extern const std::array<const char*, 16> kMilitarySwitches;
extern const std::array<const char*, 8> kSingleDungeonSwitches;
extern const std::array<const char*, 9> kFarmSwitches;
extern const std::array<const char*, 7> kTaskSystemSwitches;

}  // namespace norr::SettingsKeys
