// The program's one settings store, wired to the engine. Kept apart from SettingsStore.cpp so that the
// store's tests link without the engine library.
#include <memory>

#include "SettingsStore.h"
#include "ZDEngine.h"

namespace {

std::unique_ptr<SettingsStore>& programStore() {
    // The relative name resolves in the working directory, where the program keeps its working files.
    static std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(
        "data", [](const std::string& message) { ZDEng::ZDEngine::onCommand(message.c_str()); });
    return store;
}

}  // namespace

SettingsStore& programSettingsStore() { return *programStore(); }

void configureProgramSettingsStore(std::string path, SettingsStore::EngineSink sink) {
    programStore() = std::make_unique<SettingsStore>(std::move(path), std::move(sink));
}

bool SendPositionSettings(int position) { return programSettingsStore().sendPositionSettings(position); }
