/*
 * Builds the farm page in its constructor: the controls are made, the check boxes are tied to JSON
 * keys, and shown and hidden lines are stacked in one column. SettingsPage then loads, checks and
 * saves the section from what was registered here, so the page keeps no pointers of its own.
 */
#include "settings/PageFarmSetting.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "SettingsKeys.h"

namespace keys = norr::SettingsKeys;

PageFarmSetting::PageFarmSetting(QWidget* parent) : SettingsPage(keys::kSectionFarm, parent) {
    QCheckBox* harvest = makeCheckBox("1100", "自动收获农场");
    QCheckBox* steal = makeCheckBox("1101", "自动偷好友的菜");
    QCheckBox* chargeTree = makeCheckBox("1102", "自动神树充能");
    QCheckBox* harvestTree = makeCheckBox("1017", "自动神树收获");
    QCheckBox* weedFriends = makeCheckBox("1018", "自动给好友除草除虫");
    QCheckBox* chargeFriendTrees = makeCheckBox("1013", "自动好友神树充能");
    QCheckBox* weedOwn = makeCheckBox("1014", "自动给自己除草除虫");

    // Never shown, yet their keys are part of every settings document: these hidden controls carry the
    // stored values through a save unchanged.
    QCheckBox* chargeFriends = makeCheckBox("1103", "自动给好友充能");
    QCheckBox* buySeeds = makeCheckBox("1019", "种植时如果种子不够自动购买种子，请注意背包空间及种子等级");
    const std::vector<QRadioButton*> planting = makeOptionGroup(
        {"1144", "1145", "1104"}, {"不自动种植", "收获时自动种植相同的农作物", "自动种植"}, keys::kPlantingMode, true);

    // Boxes and keys are paired by position, and this is neither creation nor screen order:
    // chargeFriends stands fourth though it is made eighth. Moving a box here needs the same move
    // in kFarmSwitches.
    setSwitchList({harvest, steal, chargeTree, chargeFriends, harvestTree, weedFriends, buySeeds, chargeFriendTrees, weedOwn},
                  keys::kFarmSwitches);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    addLine(column, {makeHeading("农场设置")});
    addLine(column, {harvest});
    addLine(column, {steal});
    addLine(column, {chargeTree});
    addLine(column, {harvestTree});
    addLine(column, {weedFriends});
    addLine(column, {chargeFriendTrees});
    addLine(column, {weedOwn});
    addLine(column, {chargeFriends, buySeeds}, false);
    // The hidden buttons stay in their group, so a loaded planting mode of 0 to 2 is still what a
    // save reads back.
    addLine(column, {planting[0], planting[1], planting[2]}, false);
    column->addStretch(1);
}
