/*
 * Chooses at build time, by NORRWISP_HAVE_SETTINGS_STORE, between the settings store and the
 * default document, so callers look the same in both builds.
 */
#include "shell/SettingsHooks.h"

#include "SettingsDocument.h"
#include "app/EngineHandle.h"

#if defined(NORRWISP_HAVE_SETTINGS_STORE)
#include "settings/SettingsStore.h"
#endif

namespace norr::gui {

bool sendPositionSettings([[maybe_unused]] EngineHandle& engine, int position) {
#if defined(NORRWISP_HAVE_SETTINGS_STORE)
    return SendPositionSettings(position);
#else
    return engine.onCommand(norr::settingsMessage(position, norr::defaultSettingsDocument()));
#endif
}

Json::Value storedPositionSettings([[maybe_unused]] int position) {
#if defined(NORRWISP_HAVE_SETTINGS_STORE)
    // Starts as JSON null, which is what the caller gets if the load fills nothing in.
    Json::Value document;
    programSettingsStore().loadPosition(position, document);
    return document;
#else
    return norr::defaultSettingsDocument();
#endif
}

}  // namespace norr::gui
