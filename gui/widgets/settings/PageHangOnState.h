// The state page: the position's player figures. It owns no section; the settings window hands it the
// position's record when it opens and again whenever the record changes (showRecord).
// GUI thread only.
#pragma once

#include "settings/BackgroundPage.h"
#include "ZDEngine.h"

class QLabel;

class PageHangOnState : public BackgroundPage {
    Q_OBJECT
public:
    explicit PageHangOnState(QWidget* parent = nullptr);

    // Shows the record's figures (the name as the game client reports it, in UTF-8).
    void showRecord(const ZDEng::PlayerInfo& info);

private:
    QLabel* m_name;
    QLabel* m_grades;
    QLabel* m_gold;
    QLabel* m_hp;
    QLabel* m_waterCrystal;
    QLabel* m_weary;
    QLabel* m_population;
    QLabel* m_strategy;
    QLabel* m_point;
    QLabel* m_maxHp;
    QLabel* m_maxExp;
};
