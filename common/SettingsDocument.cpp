/*
 * Reads integers out of settings documents that may be incomplete or wrongly typed, and builds the
 * default ones. A read goes from settingValue, which finds the member, to settingInt, which
 * converts it; both fall back to 0. Defaults are built upwards: section fills one page,
 * defaultSettingsDocument joins the five pages and defaultSettingsFile copies the result for each
 * position. The keys come from SettingsKeys, so the builders must run after its static
 * initialisation.
 */
#include "SettingsDocument.h"

#include <cmath>
#include <climits>
#include <utility>
#include <vector>

#include "Gbk.h"
#include "JsonWriter.h"
#include "PositionCount.h"
#include "SettingsKeys.h"

namespace norr {

namespace SK = SettingsKeys;

// Branches on the stored type instead of calling asInt, which throws for text, arrays, objects and
// numbers out of range.
int settingInt(const Json::Value& value) {
    switch (value.type()) {
    case Json::intValue:
        return (value.asLargestInt() >= INT_MIN && value.asLargestInt() <= INT_MAX)
                   ? static_cast<int>(value.asLargestInt())
                   : 0;
    // Only the upper bound needs a check here: 2147483648 gives 0 instead of wrapping to a
    // negative number.
    case Json::uintValue:
        return value.asLargestUInt() <= static_cast<Json::LargestUInt>(INT_MAX)
                   ? static_cast<int>(value.asLargestUInt())
                   : 0;
    case Json::realValue: {
        // The range check must come before the cast, since casting a double that int cannot hold
        // is undefined. 12.9 gives 12, -1.5 gives -1, and 2147483647.5 gives 0.
        const double d = value.asDouble();
        // NaN fails both comparisons and reads as 0 like any other value out of range.
        if (d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX)) return static_cast<int>(d);
        return 0;
    }
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    default:  // null, text, arrays, objects
        return 0;
    }
}

int settingValue(const Json::Value& document, const char* section, const char* key) {
    if (!document.isObject()) return 0;
    // jsoncpp's find accepts only an object or null, hence the isObject check before each lookup.
    // An absent member comes back as a null pointer and nothing is inserted.
    const Json::Value* sec = document.find(section, section + std::char_traits<char>::length(section));
    if (sec == nullptr || !sec->isObject()) return 0;
    const Json::Value* value = sec->find(key, key + std::char_traits<char>::length(key));
    return value == nullptr ? 0 : settingInt(*value);
}

const char* singleDungeonIdKey() { return gbk("单人副本ID"); }

namespace {

using Defaults = std::vector<std::pair<const char*, int>>;

// Values are written after the switches, so a key present in both lists would end with its value,
// not 0.
template <std::size_t N>
Json::Value section(const std::array<const char*, N>& switches, const Defaults& values) {
    Json::Value sec(Json::objectValue);
    for (const char* key : switches) sec[key] = 0;
    for (const auto& [key, value] : values) sec[key] = value;
    return sec;
}

}  // namespace

// The 79 keys are 28 basic (18 switches, 10 values), 23 military, 11 single-dungeon, 10 farm and 7
// task-system. A key added to a switch array appears here by itself; a value key needs its own
// pair.
Json::Value defaultSettingsDocument() {
    Json::Value doc(Json::objectValue);
    doc[SK::kSectionBasic] = section(SK::kBasicSwitches, {
                                                             {SK::kRefreshMode, 0},
                                                             {SK::kGoldAbovePercent, 100},
                                                             {SK::kRuneLevel, 1},
                                                             {SK::kPotionLevel, 1},
                                                             {SK::kDonateGoldMin, 1000},
                                                             {SK::kAstrologyGoldMin, 1000},
                                                             {SK::kDonateOrAstrology, 1},
                                                             {SK::kSellStarLevel, 1},
                                                             {SK::kKeepStarLevel, 1},
                                                             {SK::kSellEquipmentLevel, 1},
                                                         });
    doc[SK::kSectionMilitary] = section(SK::kMilitarySwitches, {
                                                                   {SK::kSingleChallenge, -1},
                                                                   {SK::kMazeLastFloor, 100},
                                                                   {SK::kGuildRealmHour, 12},
                                                                   {SK::kGuildRealmMinute, 0},
                                                                   {SK::kGuildRealmStayMinutes, 15},
                                                                   {SK::kMazeFirstFloor, 0},
                                                                   {SK::kMazeKeyUse, 0},
                                                               });
    doc[SK::kSectionSingleDungeon] = section(SK::kSingleDungeonSwitches, {
                                                                             {singleDungeonIdKey(), -1},
                                                                             {SK::kCampaignId, 0},
                                                                             {SK::kSurplusStamina, 20},
                                                                         });
    doc[SK::kSectionFarm] = section(SK::kFarmSwitches, {{SK::kPlantingMode, 0}});
    doc[SK::kSectionTaskSystem] = section(SK::kTaskSystemSwitches, {});
    return doc;
}

Json::Value defaultSettingsFile() {
    Json::Value file(Json::objectValue);
    const Json::Value doc = defaultSettingsDocument();
    // Each assignment copies the document, so changing one position later leaves the others alone.
    for (int position = 1; position <= kPositionCount; ++position) file[std::to_string(position)] = doc;
    return file;
}

// Takes confs as it is, without checking or filling in keys. An empty object for robot 3 gives
// {"cmd":4,"confs":{},"robotId":3} and the line feed from writeJson.
std::string settingsMessage(int robotId, const Json::Value& confs) {
    Json::Value message(Json::objectValue);
    message["cmd"] = 4;
    message["confs"] = confs;
    message["robotId"] = robotId;
    return writeJson(message);
}

}  // namespace norr
