// The settings actions (SettingsActions) over the program's settings file, through SettingsCopy (the
// settings window's pages, never shown). Owned by the main frame.
//
// Threads: GUI thread only.
#pragma once

#include <memory>

#include "state/SettingsActions.h"

class SettingsCopy;
class SettingsStore;

namespace norr::gui {

class ShellSettingsActions : public SettingsActions {
public:
    // `store` outlives the actions; null: every action fails (no settings file).
    explicit ShellSettingsActions(SettingsStore* store);
    ~ShellSettingsActions() override;

    ActionResult copySettings(int from, const QList<int>& to) override;
    SettingsAnswer positionSettings(int position) override;
    SettingsAnswer putPositionSettings(int position, const std::string& body) override;

private:
    SettingsCopy* copier();

    SettingsStore* m_store;
    std::unique_ptr<SettingsCopy> m_copy;  // made on first use: its pages are widgets
};

}  // namespace norr::gui
