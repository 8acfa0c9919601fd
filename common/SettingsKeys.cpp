/*
 * Defines the GBK strings that name the sections and members of the settings document, converting
 * each from its UTF-8 spelling through gbk(). The definitions run from top to bottom during static
 * initialisation: the section names, then the keys grouped by section, and last the arrays that
 * collect the switch keys. The arrays copy pointers, so they have to stay below the constants they
 * list. defaultSettingsDocument() walks those arrays for its zero entries and names the value keys
 * one by one.
 */
#include "SettingsKeys.h"

#include "Gbk.h"

namespace norr::SettingsKeys {

// A namespace-scope const is local to its source file unless declared extern before, so it is the
// header's declarations that let other files link to these. The four characters here take 12 bytes
// in UTF-8 and 8 in GBK.
const char* const kSectionBasic = gbk("基本背包");
const char* const kSectionMilitary = gbk("军事设置");
const char* const kSectionSingleDungeon = gbk("单人副本");
const char* const kSectionFarm = gbk("农场设置");
const char* const kSectionTaskSystem = gbk("任务系统");
// Placed after the five names because it copies their pointers; above them it would copy nulls.
const std::array<const char*, 5> kSections = {kSectionBasic, kSectionMilitary, kSectionSingleDungeon,
                                              kSectionFarm, kSectionTaskSystem};

// The text is the member name itself, not a label. Changing a character makes a different key:
// documents saved with the old one no longer match, and settingValue() then reads the setting as
// 0.
const char* const kAutoLevy = gbk("自动内政征收");
const char* const kAutoSignin = gbk("自动签到并领取活跃奖励");
const char* const kAutoGuildPray = gbk("自动公会祈福");
const char* const kAutoDonate = gbk("自动捐献");
const char* const kSoundAlert = gbk("声音提示");
const char* const kRefreshOnBlackScreen = gbk("出现黑屏时自动刷新");
const char* const kSellEquipment = gbk("自动出售装备");
const char* const kUseHealthPotions = gbk("自动使用血瓶");
const char* const kSellRunes = gbk("自动出售符文");
const char* const kUseBattleSoulBeads = gbk("自动使用战魂珠");
const char* const kSellPotions = gbk("自动出售药水");
const char* const kDecomposeEquipment = gbk("自动分解装备");
const char* const kSellTransformCards = gbk("自动出售变身卡");
const char* const kUseExpBooks = gbk("自动使用经验书");
const char* const kSellConscriptTalismans = gbk("自动出售征兵符");
const char* const kOpenBattlefieldChests = gbk("自动使用战场宝箱");
const char* const kCombineBattlefieldChests = gbk("自动合成战场宝箱");
const char* const kAutoAstrology = gbk("自动占星");
// From here to the next group the keys hold numbers rather than on/off switches, so they stay out
// of kBasicSwitches; their defaults are in defaultSettingsDocument().
const char* const kRefreshMode = gbk("自动刷新ID");
const char* const kGoldAbovePercent = gbk("金币多于百分比");
const char* const kRuneLevel = gbk("符文等级");
const char* const kPotionLevel = gbk("药水等级");
const char* const kDonateGoldMin = gbk("捐献黄金最小值");
const char* const kAstrologyGoldMin = gbk("占星黄金最小值");
// The slash is an ordinary character of the name, and writeJson() leaves it unescaped.
const char* const kDonateOrAstrology = gbk("捐献/占星");
const char* const kSellStarLevel = gbk("出售星星等级");
const char* const kKeepStarLevel = gbk("保留星星等级");
const char* const kSellEquipmentLevel = gbk("出售装备等级");

const char* const kAttackWildGoldMines = gbk("自动攻击野外金矿");
// ASCII letters stay one byte each among two-byte characters: eight Chinese characters and "BOSS"
// make 20 bytes.
const char* const kWorldBoss = gbk("自动参加世界BOSS战斗");
const char* const kWorldBossGiftMoney = gbk("世界BOSS战自动使用礼金增加");
const char* const kWorldBossDeath = gbk("世界BOSS死亡");
const char* const kMultiArena = gbk("自动参加多人竞技场");
const char* const kBattlefield = gbk("自动参加战场战斗");
const char* const kBattlefieldHauling = gbk("参加战场战斗时自动运矿");
const char* const kMaze = gbk("自动打地下迷宫");
const char* const kMazeSweepRest = gbk("迷宫剩余层数使用扫荡");
const char* const kGuildRealmIntruders = gbk("自动公会秘境杀入侵者");
const char* const kGuildRealmStay = gbk("进入公会秘境停留");
const char* const kSimulateMouseClicks = gbk("战斗时模拟鼠标点击");
const char* const kAttackWildMonsters = gbk("自动攻击野外怪物");
const char* const kAttackWildTreasures = gbk("自动攻击野外宝藏");
const char* const kAttackWildPlayers = gbk("自动攻击野外玩家");
const char* const kFightControl = gbk("自动战斗控制");
// Start of the military value keys. This one defaults to -1, so code that reads it must expect a
// negative number.
const char* const kSingleChallenge = gbk("自动单人挑战");
const char* const kMazeLastFloor = gbk("打地下迷宫到达层数");
const char* const kGuildRealmHour = gbk("进入公会秘境小时");
const char* const kGuildRealmMinute = gbk("进入公会秘境分钟");
const char* const kGuildRealmStayMinutes = gbk("进入公会秘境停留时间");
const char* const kMazeFirstFloor = gbk("打地下迷宫开始层数");
const char* const kMazeKeyUse = gbk("打地下迷宫使用钥匙");

const char* const kDungeonOnSurplusStamina = gbk("体力多余自动打所选单人副本");
const char* const kStaminaPotions = gbk("体力不足自动使用体力药水");
const char* const kMysteryChests = gbk("自动开神秘宝箱");
const char* const kLair = gbk("自动打巢穴");
const char* const kGraveyard = gbk("自动打墓地");
const char* const kTempleTraining = gbk("自动神殿修行");
const char* const kUseSweep = gbk("使用扫荡功能");
const char* const kDungeonForMyLevel = gbk("自动选择适合我等级的副本");
// Pure ASCII, so the conversion leaves its bytes as they are.
const char* const kCampaignId = gbk("CampaignId");
const char* const kSurplusStamina = gbk("体力多余值");

const char* const kFarmHarvest = gbk("自动收获农场");
const char* const kFarmStealFriends = gbk("自动偷好友的菜");
const char* const kFarmChargeTree = gbk("自动神树充能");
const char* const kFarmChargeFriends = gbk("自动给好友充能");
const char* const kFarmHarvestTree = gbk("自动神树收获");
const char* const kFarmWeedFriends = gbk("自动给好友除草除虫");
const char* const kFarmBuySeeds = gbk("种植时如果种子不够自动购买种子");
const char* const kFarmChargeFriendTrees = gbk("自动好友神树充能");
const char* const kFarmWeedOwn = gbk("自动给自己除草除虫");
// The farm section's only value key; it defaults to 0 like the switches, yet is not among them.
const char* const kPlantingMode = gbk("自动种植ID");

const char* const kHandInQuests = gbk("自动提交已完成的主线/日常任务");
const char* const kSkipDarkCrystalQuests = gbk("自动交任务时不交黑暗结晶任务");
const char* const kHigherBountyQuests = gbk("自动完成更高悬赏任务");
// The 25 is part of the name only; no code here reads a number out of it.
const char* const kFreeBountyRefresh = gbk("当剩余时间多于25分钟时免费刷新悬赏任务");
const char* const kSkipMonsterBounties = gbk("不自动完成杀怪类悬赏任务");
const char* const kAdvancedBountyDocs = gbk("自动使用高级悬赏公文");
const char* const kDailyActivityTasks = gbk("自动完成以下每日活跃任务");

// The array size is written here and in the header, and both must change with the list. Too many
// entries fail to compile, but too few leave null pointers at the end, which section() would then
// use as member names.
const std::array<const char*, 18> kBasicSwitches = {
    kAutoLevy,       kAutoSignin,          kAutoGuildPray,         kAutoDonate,
    kSoundAlert,     kRefreshOnBlackScreen, kSellEquipment,        kUseHealthPotions,
    kSellRunes,      kUseBattleSoulBeads,  kSellPotions,           kDecomposeEquipment,
    kSellTransformCards, kUseExpBooks,     kSellConscriptTalismans, kOpenBattlefieldChests,
    kCombineBattlefieldChests, kAutoAstrology,
};
// The order matters to code that walks the array, not to the written JSON, where members are
// sorted by their bytes.
const std::array<const char*, 16> kMilitarySwitches = {
    kAttackWildGoldMines, kWorldBoss,         kWorldBossGiftMoney,  kWorldBossDeath,
    kMultiArena,          kBattlefield,       kBattlefieldHauling,  kMaze,
    kMazeSweepRest,       kGuildRealmIntruders, kGuildRealmStay,    kSimulateMouseClicks,
    kAttackWildMonsters,  kAttackWildTreasures, kAttackWildPlayers, kFightControl,
};
// Leaves out kCampaignId and kSurplusStamina, which are values, and the key from
// singleDungeonIdKey().
const std::array<const char*, 8> kSingleDungeonSwitches = {
    kDungeonOnSurplusStamina, kStaminaPotions, kMysteryChests, kLair,
    kGraveyard,               kTempleTraining, kUseSweep,      kDungeonForMyLevel,
};
const std::array<const char*, 9> kFarmSwitches = {
    kFarmHarvest,     kFarmStealFriends, kFarmChargeTree,        kFarmChargeFriends, kFarmHarvestTree,
    kFarmWeedFriends, kFarmBuySeeds,     kFarmChargeFriendTrees, kFarmWeedOwn,
};
// These seven are the whole section, so its default has no value list.
const std::array<const char*, 7> kTaskSystemSwitches = {
    kHandInQuests,        kSkipDarkCrystalQuests, kHigherBountyQuests, kFreeBountyRefresh,
    kSkipMonsterBounties, kAdvancedBountyDocs,    kDailyActivityTasks,
};

}  // namespace norr::SettingsKeys
