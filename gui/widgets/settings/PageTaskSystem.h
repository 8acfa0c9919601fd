// The task-system page: the section "任务系统" (handing in quests and the daily activity tasks). GUI
// thread only.
#pragma once

#include "settings/SettingsPage.h"

class PageTaskSystem : public SettingsPage {
    Q_OBJECT
public:
    explicit PageTaskSystem(QWidget* parent = nullptr);
};
