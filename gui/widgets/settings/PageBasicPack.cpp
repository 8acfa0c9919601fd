/*
 * Builds the basic and backpack settings page in its constructor. The controls are created first,
 * and lists, number fields and the option group are tied to their settings keys as they are made.
 * The check boxes get theirs afterwards, in one list, and only then are the controls laid out in
 * rows. Controls the user never sees go through the same steps, so that a save covers them too.
 */
#include "settings/PageBasicPack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "SettingsKeys.h"

namespace keys = norr::SettingsKeys;

PageBasicPack::PageBasicPack(QWidget* parent) : SettingsPage(keys::kSectionBasic, parent) {
    QCheckBox* levy = makeCheckBox("1044", "自动内政征收");
    QCheckBox* signin = makeCheckBox("1045", "自动签到并领取活跃奖励");
    QCheckBox* pray = makeCheckBox("1046", "自动公会祈福，贡献不足时自动捐献");
    QCheckBox* donate = makeCheckBox("1047", "金币多于");
    // {0} sets only the lower limit, so the upper one stays at INT_MAX; the rune and potion fields
    // below are held to 1 to 5.
    QLineEdit* donateGold = makeNumberField("1035", "1032", keys::kDonateGoldMin, {0});
    QComboBox* donateOrAstrology = makeList("1146", {"占星", "捐献"}, keys::kDonateOrAstrology, false);
    QComboBox* sellStars = makeList("1147", {"绿色", "蓝色", "紫色"}, keys::kSellStarLevel, true);
    QCheckBox* sellEquipment = makeCheckBox("1060", "自动出售");
    QComboBox* equipmentLevel = makeList("1149", {"白色", "绿色", "蓝色"}, keys::kSellEquipmentLevel, true);
    QCheckBox* sellRunes = makeCheckBox("1063", "自动出售");
    QLineEdit* runeLevel = makeNumberField("1036", "1040", keys::kRuneLevel, {1, 5});
    QCheckBox* sellPotions = makeCheckBox("1065", "自动出售");
    QLineEdit* potionLevel = makeNumberField("1037", "1066", keys::kPotionLevel, {1, 5});

    // Never shown, yet their keys are part of every settings document: these hidden controls carry the
    // stored values through a save unchanged.
    QCheckBox* sound = makeCheckBox("1052", "出现验证码时声音提示");
    QCheckBox* blackScreen = makeCheckBox("1053", "发现黑屏时自动刷新");
    const std::vector<QRadioButton*> refresh =
        makeOptionGroup({"1054", "1055", "1056", "1057", "1058"},
                        {"不自动刷新", "每30分钟自动刷新", "每60分钟自动刷新", "每90分钟自动刷新", "不等待前一个任务完成强制每"},
                        keys::kRefreshMode, false);
    QLineEdit* goldPercent = makeNumberField("1081", "1048", keys::kGoldAbovePercent, {0});
    QComboBox* keepStars = makeList("1148", {"蓝色", "紫色", "黄色", "红色", "金色"}, keys::kKeepStarLevel, true);
    QCheckBox* healthPotions = makeCheckBox("1062", "自动使用血瓶");
    QCheckBox* soulBeads = makeCheckBox("1064", "自动使用战魂珠");
    QCheckBox* decompose = makeCheckBox("1067", "自动分解");
    QCheckBox* transformCards = makeCheckBox("1034", "自动出售变身卡");
    QCheckBox* expBooks = makeCheckBox("1069", "自动使用经验书");
    QCheckBox* talismans = makeCheckBox("1070", "自动出售征兵符");
    QCheckBox* openChests = makeCheckBox("1071", "自动使用战场宝箱");
    QCheckBox* combineChests = makeCheckBox("1041", "自动合成战场宝箱");
    QCheckBox* astrology = makeCheckBox("1013", "金币多于");
    QLineEdit* astrologyGold = makeNumberField("1085", "1039", keys::kAstrologyGoldMin, {0});

    // makeCheckBox takes no key, so this call is where the check boxes meet kBasicSwitches. All
    // eighteen are listed, hidden ones included, in an order that is neither that of creation nor
    // that of the rows. A new box needs its place here and in the keys together.
    setSwitchList({levy, signin, pray, donate, sound, blackScreen, sellEquipment, healthPotions, sellRunes, soulBeads,
                   sellPotions, decompose, transformCards, expBooks, talismans, openChests, combineChests, astrology},
                  keys::kBasicSwitches);
    disableFixed({pray, donate, donateOrAstrology, sellStars});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    addLine(column, {makeHeading("基本设置")});
    addLine(column, {levy});
    addLine(column, {signin});
    addLine(column, {pray});
    addLine(column, {donate, donateGold, makeLabel("时自动"), donateOrAstrology});
    addLine(column, {makeLabel("占星时出售"), sellStars, makeLabel("等级及以下的星星")});
    // The lines passed false hold only the hidden controls and their labels.
    addLine(column, {sound}, false);
    addLine(column, {blackScreen}, false);
    // The indices rely on the group having five buttons, one for each id and caption given above;
    // with fewer, this would read past the end of the vector.
    addLine(column, {refresh[0], refresh[1], refresh[2], refresh[3], refresh[4]}, false);
    addLine(column, {makeLabel("黄金大于"), goldPercent, makeLabel("时才进行贡献")}, false);
    addLine(column, {makeLabel("占星时保留"), keepStars, makeLabel("等级及以下的星星")}, false);
    addLine(column, {astrology, astrologyGold, makeLabel("时自动占星")}, false);
    column->addSpacing(8);
    addLine(column, {makeHeading("背包清理")});
    addLine(column, {sellEquipment, equipmentLevel, makeLabel("的装备")});
    // The field holds the top of a span that starts at 1: with 3 entered, the row reads "自动出售 1- 3
    // 级的符文". The three "自动出售" boxes share a caption, so only the rest of the row tells them apart.
    addLine(column, {sellRunes, makeLabel("1-"), runeLevel, makeLabel("级的符文")});
    addLine(column, {sellPotions, makeLabel("1-"), potionLevel, makeLabel("级的药水")});
    addLine(column, {healthPotions, soulBeads, decompose, makeLabel("的装备")}, false);
    addLine(column, {transformCards, expBooks, talismans, openChests, combineChests}, false);
    // Takes up the spare height, so the rows stay together at the top when the window grows.
    column->addStretch(1);
}
