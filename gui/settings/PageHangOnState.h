// The state page: the position's player figures as they were when the settings window opened. It owns
// no section. A 100 ms timer takes the shared player record whenever its changed flag is set.
// GUI thread only.
#pragma once

#include <QBasicTimer>

#include "BackgroundPage.h"

class QLabel;
class SharedPlayerRecord;

class PageHangOnState : public BackgroundPage {
    Q_OBJECT
public:
    explicit PageHangOnState(SharedPlayerRecord& record, QWidget* parent = nullptr);

    // One timer tick: when the record's changed flag is set, clears it and shows the record.
    void refreshFromRecord();
    bool refreshing() const { return m_timer.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    SharedPlayerRecord& m_record;
    QBasicTimer m_timer;  // stopped with the page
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
