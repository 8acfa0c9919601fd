// Where the shell meets the settings module.
//
// sendPositionSettings: sends the position's stored settings document to the engine (SetConfs). It is
// SendPositionSettings of gui/settings/SettingsStore.h once that store is built; until then the default
// document goes out. Called on the engine's dispatch thread from the RobotReady callback.
//
// storedPositionSettings: the position's settings document as the settings file holds it (the default
// document until the store is built; null when the file cannot be read). Any thread.
//
// openSettingsWindow: runs the settings window modally for a position (GUI thread). Defined by the
// settings module when its fragment sets NORRWISP_SETTINGS_WINDOW_PROVIDED; until then a placeholder.
#pragma once

#include <QWidget>
#include <json/value.h>

#include "ZDEngine.h"

namespace norr::gui {

class EngineHandle;

bool sendPositionSettings(EngineHandle& engine, int position);
Json::Value storedPositionSettings(int position);
void openSettingsWindow(QWidget* parent, int position, const ZDEng::PlayerInfo& player);

}  // namespace norr::gui
