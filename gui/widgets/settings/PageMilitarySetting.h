// The military page: the section "军事设置" (battles, arenas, maze, guild realm). GUI thread only.
#pragma once

#include "settings/SettingsPage.h"

class PageMilitarySetting : public SettingsPage {
    Q_OBJECT
public:
    explicit PageMilitarySetting(QWidget* parent = nullptr);
};
