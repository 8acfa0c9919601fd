/*
 * Shows a player's figures as a grid of captions and values. The constructor makes one value label
 * per figure and keeps its pointer; until showRecord first runs, the labels hold placeholder text.
 * showRecord overwrites all eleven labels from one record, so nothing of an earlier record stays
 * on screen.
 */
#include "settings/PageHangOnState.h"

#include <QGridLayout>
#include <QLabel>

PageHangOnState::PageHangOnState(QWidget* parent) : BackgroundPage(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    int row = 0;
    // Captures by reference, so each call uses the current row and moves it on; the order of the
    // calls below is the order on screen.
    auto addValue = [&](const char* caption, const char* id, const char* initial) {
        auto* value = new QLabel(QString::fromUtf8(initial), this);
        value->setObjectName(QString::fromLatin1(id));
        // The values come from the game: a name with markup is shown as typed, never interpreted
        // (rich text would load images, local files among them, from an <img> in a name).
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0, Qt::AlignRight);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    m_name = addValue("角色：", "1150", "点击开始挂机这里才会显示您的相关数据");
    m_grades = addValue("等级：", "1040", "Static");
    m_gold = addValue("黄金：", "1119", "Static");
    m_hp = addValue("血量：", "1122", "Static");
    m_waterCrystal = addValue("光晶：", "1120", "Static");
    m_weary = addValue("体力：", "1123", "Static");
    m_population = addValue("人口：", "1118", "Static");
    m_strategy = addValue("战魂：", "1121", "Static");
    m_point = addValue("钻石：", "1141", "Static");
    m_maxHp = addValue("最大血量：", "1143", "Static");
    m_maxExp = addValue("最大经验值：", "1142", "Static");
    grid->setColumnStretch(1, 1);
    // After eleven calls row is 11, one past the last filled row, so an empty row takes the spare
    // height and the figures stay together at the top.
    grid->setRowStretch(row, 1);
}

// The name's length is passed explicitly, so its conversion does not depend on a terminating zero.
void PageHangOnState::showRecord(const ZDEng::PlayerInfo& info) {
    // The game client reports the name in UTF-8.
    m_name->setText(QString::fromUtf8(info.nickName.data(), static_cast<qsizetype>(info.nickName.size())));
    m_grades->setNum(info.grades);
    m_gold->setNum(info.gold);
    m_hp->setNum(info.hp);
    m_waterCrystal->setNum(info.waterCrystal);
    m_weary->setNum(info.weary);
    m_population->setNum(info.poputlation);
    m_strategy->setNum(info.strategy);
    m_point->setNum(info.point);
    m_maxHp->setNum(info.maxHP);
    m_maxExp->setNum(info.maxExp);
}
