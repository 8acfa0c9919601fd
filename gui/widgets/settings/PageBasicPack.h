// The basic/backpack page: the section "基本背包" (daily chores and backpack clean-up). GUI thread only.
#pragma once

#include "settings/SettingsPage.h"

class PageBasicPack : public SettingsPage {
    Q_OBJECT
public:
    explicit PageBasicPack(QWidget* parent = nullptr);
};
