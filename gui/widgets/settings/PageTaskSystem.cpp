/*
 * Builds the task-system page: two visible switches, five hidden ones and explanatory labels. The
 * switches are registered with SettingsPage, which loads and saves them; the labels and the bounty
 * list carry no key and take no part in that.
 */
#include "settings/PageTaskSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "SettingsKeys.h"

namespace keys = norr::SettingsKeys;

PageTaskSystem::PageTaskSystem(QWidget* parent) : SettingsPage(keys::kSectionTaskSystem, parent) {
    QCheckBox* handIn = makeCheckBox("1110", "自动提交已完成的主线/日常任务");
    QCheckBox* daily = makeCheckBox("1116", "自动完成以下每日活跃任务");

    // Never shown, yet their keys are part of every settings document: these hidden controls carry the
    // stored values through a save unchanged.
    QCheckBox* darkCrystal = makeCheckBox("1111", "自动交任务时不交黑暗结晶任务");
    QCheckBox* higherBounty = makeCheckBox("1112", "自动完成");
    // With a null key makeList does not register the list, so load, save and checkSection pass it
    // by.
    QComboBox* bountyGrade = makeList("bountyGrade", {}, nullptr, false);  // empty, carries no key
    QCheckBox* freeRefresh = makeCheckBox("1113", "当剩余时间多于25分钟时免费刷新悬赏任务");
    QCheckBox* skipMonsters =
        makeCheckBox("1114", "做悬赏任务时，不自动完成杀怪类悬赏任务，以防止无法在外城找到适合等级的怪而卡死");
    QCheckBox* advancedDocs = makeCheckBox("1115", "自动使用高级悬赏公文");

    // The pairing with kTaskSystemSwitches is by position: daily is made second but must stay last
    // here, or it would be stored under another switch's key.
    setSwitchList({handIn, darkCrystal, higherBounty, freeRefresh, skipMonsters, advancedDocs, daily},
                  keys::kTaskSystemSwitches);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    addLine(column, {makeHeading("普通任务")});
    addLine(column, {handIn});
    addLine(column, {darkCrystal}, false);
    addLine(column, {higherBounty, bountyGrade, makeLabel("及更高的悬赏任务")}, false);
    addLine(column, {freeRefresh}, false);
    addLine(column, {skipMonsters}, false);
    addLine(column, {advancedDocs}, false);
    column->addSpacing(8);
    addLine(column, {makeHeading("每日引导任务")});
    addLine(column, {daily});
    addLine(column, {makeLabel("以下任务为本功能自动完成的任务")});
    addLine(column, {makeLabel("    矿场采集")});
    addLine(column, {makeLabel("以下任务为本辅助其他功能集成，不在当前执行范围内，如想完成请开启对应功能")});
    // These names are plain labels with no setting behind them. The joined string is temporary,
    // which is enough because makeLabel converts it to a QString before the statement ends.
    for (const char* task : {"完成悬赏任务", "进入地下迷宫", "完成日常任务", "挑战玩家", "攻打世界BOSS", "进行多人竞技",
                             "神树进行收获", "自己神树充能", "通过单人副本", "公会祈福"})
        addLine(column, {makeLabel((std::string("    ") + task).c_str())});
    column->addStretch(1);
}
