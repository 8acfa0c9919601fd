/*
 * Reads a robot's snapshot text into a struct, checking each member's type first so that
 * unexpected input gives defaults.
 */
#include "shell/RobotSnapshot.h"

#include <json/value.h>

#include "JsonWriter.h"

namespace norr::gui {
namespace {

int intMember(const Json::Value& object, const char* name) {
    // On a const object, operator[] gives null for an absent member; isInt rejects that, as well
    // as numbers outside the int range, and the result is 0.
    const Json::Value& value = object[name];
    return value.isInt() ? value.asInt() : 0;
}

bool boolMember(const Json::Value& object, const char* name) {
    const Json::Value& value = object[name];
    return value.isBool() && value.asBool();
}

}  // namespace

std::optional<RobotSnapshot> parseRobotSnapshot(const std::string& json) {
    Json::Value object;
    // isObject must hold before the member lookups, since looking up a name in an array or a
    // number is an error in JsonCpp.
    if (json.empty() || !norr::parseJson(json, object) || !object.isObject()) {
        return std::nullopt;
    }
    RobotSnapshot snapshot;
    snapshot.robotId = intMember(object, "robotId");
    snapshot.ready = boolMember(object, "ready");
    snapshot.running = boolMember(object, "running");
    snapshot.awaitCode = intMember(object, "awaitCode");
    snapshot.awaitMs = intMember(object, "awaitMs");
    return snapshot;
}

}  // namespace norr::gui
