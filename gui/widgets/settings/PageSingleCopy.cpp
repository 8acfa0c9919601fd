/*
 * Builds the single-dungeon page and keeps the chosen dungeon in two forms: the button's index,
 * which SettingsPage loads and saves as for other option groups, and a campaign id looked up in
 * kDungeons on each save. The index is the source and the id is derived from it. The sweep box
 * governs the dungeon buttons by two paths, a click handler and loadMore, which both end in
 * enableDungeons.
 */
#include "settings/PageSingleCopy.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "SettingsDocument.h"
#include "SettingsKeys.h"

namespace keys = norr::SettingsKeys;

// The position in this table is both the button's index and the value stored for the choice, so
// reordering or inserting in the middle changes what stored settings select. Index 7, for example,
// is button 1031 with campaign id 1101.
const std::array<PageSingleCopy::Dungeon, 45> PageSingleCopy::kDungeons{{
    {"1022", "魔狼巢穴（5-7）", 1001},   {"1023", "拜伦平原（7-9）", 1002},   {"1024", "伊斯外殿（9-11）", 1003},
    {"1025", "伊斯内殿（11-13）", 1004}, {"1026", "兽人平原（13-15）", 1005}, {"1027", "部落高地（15-17）", 1006},
    {"1028", "卡洛营地（17-19）", 1007}, {"1031", "深渊气息（20-22）", 1101}, {"1033", "咆哮湿地（21-23）", 1102},
    {"1034", "幕日战场（23-25）", 1103}, {"1035", "蛇鹰巢穴（23-25）", 1104}, {"1036", "阴暗密林（24-46）", 1105},
    {"1037", "洛亚村落（26-28）", 1106}, {"1038", "归宿之崖（28-30）", 1107}, {"1039", "女妖湿地（30-32）", 1201},
    {"1040", "黑暗沼泽（32-34）", 1202}, {"1041", "死亡沼泽（34-36）", 1203}, {"1042", "宁静之湖（34-36）", 1204},
    {"1043", "帝迦神殿（36-38）", 1205}, {"1044", "不灭废墟（38-40）", 1206}, {"1045", "埋骨之地（38-40）", 1207},
    {"1046", "炽焰戈壁（40-42）", 1301}, {"1047", "诅咒荒漠（42-44）", 1302}, {"1048", "黄昏战场（44-46）", 1303},
    {"1049", "亡者沙丘（46-48）", 1304}, {"1050", "绝望戈壁（46-48）", 1305}, {"1051", "浮羽流沙（47-49）", 1306},
    {"1052", "死神幻境（48-50）", 1307}, {"1053", "巨龙墓地（48-50）", 1308}, {"1054", "勇气试炼（50-52）", 1401},
    {"1055", "浴血试炼（52-54）", 1402}, {"1056", "噩梦试炼（54-56）", 1403}, {"1081", "心魔试炼（54-56）", 1404},
    {"1082", "混沌试炼（56-58）", 1405}, {"1083", "死亡试炼（56-58）", 1406}, {"1084", "灵魂试炼（58-60）", 1407},
    {"1085", "血夜峡谷（60-62）", 1501}, {"1086", "燃烧之殿（62-64）", 1502}, {"1087", "审判魔境（64-66）", 1503},
    {"1088", "灵魂墓园（64-66）", 1504}, {"1089", "堕落之殿（66-68）", 1505}, {"1090", "毁灭王座（68-70）", 1506},
    {"1091", "诅咒之源（68-70）", 1507}, {"1092", "永恒圣域（70-80）", 1601}, {"1093", "无尽之路（70-80）", 1602},
}};

PageSingleCopy::PageSingleCopy(QWidget* parent) : SettingsPage(keys::kSectionSingleDungeon, parent) {
    QCheckBox* surplus = makeCheckBox("1013", "体力多于");
    QLineEdit* surplusStamina = makeNumberField("1100", "1032", keys::kSurplusStamina, {0});
    QCheckBox* temple = makeCheckBox("1021", "自动神殿修行");
    m_sweep = makeCheckBox("1030", "自动扫荡功能");
    // makeOptionGroup takes two parallel lists, so the table's columns are split here. Local
    // arrays are enough, because the ids and captions are turned into QStrings during the call.
    std::array<const char*, 45> ids{};
    std::array<const char*, 45> captions{};
    for (std::size_t i = 0; i < kDungeons.size(); ++i) {
        ids[i] = kDungeons[i].id;
        captions[i] = kDungeons[i].caption;
    }
    const std::vector<QRadioButton*> dungeons = makeOptionGroup(ids, captions, norr::singleDungeonIdKey(), true);
    // groupOf compares keys by address, so singleDungeonIdKey has to return the same pointer here
    // as in the call above.
    m_dungeons = groupOf(norr::singleDungeonIdKey());

    // Never shown, yet their keys are part of every settings document: these hidden controls carry the
    // stored values through a save unchanged.
    QCheckBox* staminaPotions = makeCheckBox("1014", "体力不足自动使用体力药水");
    QCheckBox* chests = makeCheckBox("1015", "自动开神秘宝箱");
    QCheckBox* lair = makeCheckBox("1016", "自动打巢穴");
    QCheckBox* graveyard = makeCheckBox("1020", "自动打墓地");
    QCheckBox* forMyLevel = makeCheckBox("1029", "自动选择适合我等级的副本");

    setSwitchList({surplus, staminaPotions, chests, lair, graveyard, temple, m_sweep, forMyLevel},
                  keys::kSingleDungeonSwitches);
    // The choice of a dungeon only means something to the sweep; the selection itself stays.
    connect(m_sweep, &QCheckBox::clicked, this, [this](bool checked) { enableDungeons(checked); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    addLine(column, {makeHeading("单人副本")});
    addLine(column, {surplus, surplusStamina, makeLabel("时自动打以下所选的单人副本")});
    addLine(column, {temple, m_sweep});
    addLine(column, {staminaPotions, chests, lair, graveyard, forMyLevel}, false);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    constexpr int kColumns = 4;
    // Fills the grid row by row: index 7 lands in row 1, column 3, and the last dungeon, index 44,
    // stands alone in row 11.
    for (std::size_t i = 0; i < dungeons.size(); ++i)
        grid->addWidget(dungeons[i], static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
    column->addLayout(grid);
    column->addStretch(1);
}

// Changes only whether the buttons react. A disabled button keeps its check mark, so saveMore
// still finds the chosen dungeon while the sweep is off.
void PageSingleCopy::enableDungeons(bool enabled) {
    const QList<QAbstractButton*> buttons = m_dungeons->buttons();
    // A grey dungeon says how it becomes a choice.
    const QString why = enabled ? QString() : kSweepFirst;
    for (QAbstractButton* button : buttons) {
        button->setEnabled(enabled);
        button->setToolTip(why);
    }
}

void PageSingleCopy::saveMore(Json::Value& section) const {
    // With no button checked the index is -1, and the id becomes -1 without touching the table;
    // index 0 gives 1001.
    const int index = checkedIndex(m_dungeons);
    section[keys::kCampaignId] = index < 0 ? -1 : kDungeons[static_cast<std::size_t>(index)].campaignId;
}

// LoadSection sets the sweep box with setChecked, which does not emit clicked, so the
// constructor's handler stays silent and the buttons have to be matched to the stored switch here.
void PageSingleCopy::loadMore(const Json::Value& section) {
    // "CampaignId" is not read: it is derived from the selected button on every save.
    enableDungeons(storedInt(section, keys::kUseSweep) != 0);
}

// Gives three kinds of answer: nullopt leaves the key unknown, an empty string accepts the value,
// and any other text is the reason for refusal.
std::optional<std::string> PageSingleCopy::checkMore(const std::string& key, const Json::Value& value) const {
    if (key != keys::kCampaignId) return std::nullopt;
    return value.isInt() && !value.isBool() ? std::string() : std::string("must be a whole number");
}
