// A position's settings set from outside its settings window: copied to other positions (the window's
// "复制到其他位置…", the line command copy-settings) and read or replaced as JSON (the settings API). What
// is written is what the settings window's save writes for the same values: the document goes through
// a set of the pages that is never shown (HiddenSettingsPages), so the pages' limits, derived keys and
// lists apply exactly as there. A copy is one write of the settings file (SettingsStore::savePositions,
// a new file renamed over the old one), the members of the other positions kept as they were read;
// then each position written is sent its settings as a save sends them (SettingsStore::
// sendPositionSettings).
//
// The API's JSON is UTF-8 with the members of the settings file's (whose bytes are GBK).
//
// Threads: GUI thread only (the pages are widgets); the store serialises the file.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "settings/SettingsPages.h"

class SettingsStore;

class SettingsCopy {
public:
    struct Outcome {
        enum class Kind { Done, Invalid, Failed };
        Kind kind = Kind::Failed;
        std::string error;     // UTF-8; why, when not Done
        Json::Value document;  // Done: the document as the file holds it now, UTF-8
        bool ok() const { return kind == Kind::Done; }
    };

    explicit SettingsCopy(SettingsStore& store) : m_store(store) {}

    // Writes `document` (GBK, as the pages of a window hold it) to each of `targets` in one write, as
    // a save of the window writes it, and sends it to each.
    Outcome copyDocument(const Json::Value& document, const std::vector<int>& targets);
    // The document of `from` in the file, copied so.
    Outcome copyPosition(int from, const std::vector<int>& targets);
    // The position's document as the file holds it.
    Outcome read(int position);
    // The settings API's replacement: `body` a UTF-8 JSON object of sections with some or all of their
    // keys; each is checked as the pages take it (Invalid, nothing written, when one is not), replaces
    // the stored value, and the whole is written as the window's save writes it and sent.
    Outcome put(int position, const std::string& body);

    // The document with its names and texts converted (norr::toGbk or norr::fromGbk).
    static Json::Value recoded(const Json::Value& value, std::string (*convert)(std::string_view));

private:
    // The position's document in the file; false, with `error`, when the file cannot be read.
    bool stored(int position, Json::Value& document, std::string& error);

    SettingsStore& m_store;
    HiddenSettingsPages m_pages;
};
