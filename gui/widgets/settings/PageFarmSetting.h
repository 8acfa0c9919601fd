// The farm page: the section "农场设置" (harvesting, stealing, sacred-tree and weeding chores). GUI thread
// only.
#pragma once

#include "settings/SettingsPage.h"

class PageFarmSetting : public SettingsPage {
    Q_OBJECT
public:
    explicit PageFarmSetting(QWidget* parent = nullptr);
};
