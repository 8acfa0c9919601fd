// The single-dungeon page: the section "单人副本" (stamina-driven dungeon runs, temple training and the
// choice of one dungeon out of 45). The dungeon buttons can be chosen only while the sweep switch is on.
// GUI thread only.
#pragma once

#include <array>

#include "settings/SettingsPage.h"

class PageSingleCopy : public SettingsPage {
    Q_OBJECT
public:
    explicit PageSingleCopy(QWidget* parent = nullptr);

    struct Dungeon {
        const char* id;       // button id
        const char* caption;  // name and, in full-width brackets, level band
        int campaignId;       // the game's identifier of the dungeon
    };
    // The dungeon buttons in index order, parallel to the game's identifiers.
    static const std::array<Dungeon, 45> kDungeons;
    // The tooltip of a grey dungeon button.
    static inline const QString kSweepFirst = QStringLiteral("勾选「自动扫荡功能」后才能选择副本");

protected:
    void saveMore(Json::Value& section) const override;
    void loadMore(const Json::Value& section) override;
    // "CampaignId": any whole number; a save writes the one of the chosen dungeon, as the window does.
    std::optional<std::string> checkMore(const std::string& key, const Json::Value& value) const override;

private:
    void enableDungeons(bool enabled);

    QCheckBox* m_sweep;
    QButtonGroup* m_dungeons;
};
