/*
 * Builds the military page: one option group, number fields, lists and sixteen switches, part of
 * them shown and part hidden. The constructor registers each keyed control with SettingsPage,
 * which afterwards does the loading, checking and saving. Controls must be made before
 * setSwitchList and addLine use them.
 */
#include "settings/PageMilitarySetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "SettingsKeys.h"

namespace keys = norr::SettingsKeys;

PageMilitarySetting::PageMilitarySetting(QWidget* parent) : SettingsPage(keys::kSectionMilitary, parent) {
    // The button's index is the stored value: 0 for no challenge, 4 for the highest-level player,
    // -1 when none is checked. Reordering the captions would change what stored values mean.
    const std::vector<QRadioButton*> challenge =
        makeOptionGroup({"1136", "1137", "1138", "1139", "1140"},
                        {"不自动单人挑战", "自动挑战最低排名玩家", "自动挑战最高排名玩家", "自动挑战最低等级玩家",
                         "自动挑战最高等级玩家"},
                        keys::kSingleChallenge, true);
    QCheckBox* worldBoss = makeCheckBox("1083", "自动参加世界BOSS战斗");
    QCheckBox* multiArena = makeCheckBox("1095", "自动参加多人竞技场");
    QCheckBox* hauling = makeCheckBox("1097", "参加战场战斗时自动运矿");
    QCheckBox* maze = makeCheckBox("1098", "自动从第1层（不使用钥匙）打地下迷宫到");
    // Makes two widgets: the returned edit and its stepper, which addLine later places beside it.
    // checkSection refuses 101 here, while LoadSection shows a stored 101 as it is.
    QLineEdit* mazeLastFloor = makeNumberField("1087", "1043", keys::kMazeLastFloor, {0, 100});
    QCheckBox* intruders = makeCheckBox("1032", "自动公会秘境杀入侵者");
    QCheckBox* realmStay = makeCheckBox("1033", "在");
    QLineEdit* realmHour = makeNumberField("1088", "1044", keys::kGuildRealmHour, {0, 23});
    QLineEdit* realmMinute = makeNumberField("1089", "1045", keys::kGuildRealmMinute, {0, 59});
    QLineEdit* realmStayMinutes = makeNumberField("1100", "1047", keys::kGuildRealmStayMinutes, {0});
    QCheckBox* fightControl = makeCheckBox("1013", "自动战斗控制");

    // Never shown, yet their keys are part of every settings document: these hidden controls carry the
    // stored values through a save unchanged.
    QCheckBox* goldMines = makeCheckBox("1082", "占领的金矿不足2个小时,自动攻击野外不低于自己");
    QCheckBox* giftMoney = makeCheckBox("1084", "世界BOSS战自动使用礼金增加");
    QCheckBox* bossDeath = makeCheckBox("1094", "世界BOSS死亡时使用3钻石立刻战斗");
    QCheckBox* battlefield = makeCheckBox("1096", "自动参加战场战斗");
    QCheckBox* sweepRest = makeCheckBox("1031", "迷宫剩余层数使用扫荡打到历史最高层, 如需要全部扫荡设置上方数值为1");
    QCheckBox* mouseClicks = makeCheckBox("1035", "战斗时模拟鼠标点击防止踢掉线");
    QCheckBox* monsters = makeCheckBox("1036", "自动攻击野外 1-");
    QCheckBox* treasures = makeCheckBox("1037", "自动攻击野外 1-");
    QCheckBox* players = makeCheckBox("1038", "自动攻击野外");
    // With one entry and a zero-based index, checkSection accepts -1 (nothing selected) and 0 for
    // this key; the same holds for mazeKeys.
    QComboBox* mazeFirstFloor = makeList("1147", {"1"}, keys::kMazeFirstFloor, false);
    QComboBox* mazeKeys = makeList("1146", {"不使用钥匙"}, keys::kMazeKeyUse, false);

    // The order must follow kMilitarySwitches, since boxes and keys are paired by position; hidden
    // boxes stand among the shown ones for that reason.
    setSwitchList({goldMines, worldBoss, giftMoney, bossDeath, multiArena, battlefield, hauling, maze, sweepRest,
                   intruders, realmStay, mouseClicks, monsters, treasures, players, fightControl},
                  keys::kMilitarySwitches);
    // Greyed boxes stay in the switch list, so their stored state still loads and is written back;
    // only clicks are shut out. The realm's number fields remain editable.
    disableFixed({intruders, realmStay, fightControl});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    addLine(column, {makeHeading("军事设置")});
    addLine(column, {challenge[0], challenge[1], challenge[2]});
    addLine(column, {challenge[3], challenge[4]});
    addLine(column, {worldBoss, multiArena});
    addLine(column, {hauling});
    addLine(column, {maze, mazeLastFloor, makeLabel("层")});
    addLine(column, {makeLabel("迷宫剩余层数使用扫荡打到历史最高层, 如需要全部扫荡设置上方数值为0")});
    addLine(column, {intruders});
    addLine(column, {realmStay, realmHour, makeLabel("点"), realmMinute, makeLabel("分进入公会秘境停留"), realmStayMinutes,
                     makeLabel("分钟")});
    addLine(column, {fightControl});
    // Passing false hides the widgets but leaves them registered, so they take part in load and
    // save like the shown ones.
    addLine(column, {goldMines, giftMoney, bossDeath, battlefield}, false);
    addLine(column, {sweepRest, mouseClicks}, false);
    addLine(column, {monsters, treasures, players, mazeFirstFloor, mazeKeys}, false);
    column->addStretch(1);
}
