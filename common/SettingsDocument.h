// The settings document of a position: five sections (SettingsKeys::kSections), each mapping GBK keys to
// integers. Reading a value, the default document, and the settings message that carries a document to
// the engine. Pure functions; safe on any thread once static initialisation is over.
#pragma once

#include <json/value.h>

#include <string>

namespace norr {

// document[section][key] as a signed 32-bit integer. Null or absent (also a missing section, or a
// document that is not an object) gives 0; an integer gives itself; a real in the signed 32-bit range
// its value truncated toward zero; a boolean 0 or 1. Text, arrays, objects and numbers outside the
// range give 0. Never throws.
int settingValue(const Json::Value& document, const char* section, const char* key);
// The integer conversion on its own, with the same rules.
int settingInt(const Json::Value& value);

// The default document: every switch 0, the value keys at their defaults (79 keys).
Json::Value defaultSettingsDocument();
// The default settings file: the default document under each of "1" to "5".
Json::Value defaultSettingsFile();

// {"cmd":4,"confs":<confs>,"robotId":<robotId>} plus a line feed, as the engine's command entry takes it.
std::string settingsMessage(int robotId, const Json::Value& confs);

// The single-dungeon page's selected-button key "单人副本ID" (GBK). Not part of SettingsKeys; the
// default document carries it with -1.
const char* singleDungeonIdKey();

}  // namespace norr
