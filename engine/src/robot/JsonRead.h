// Strict member reading for the JSON that reaches the engine (link bodies, host commands, settings):
// a member counts only when the value is an object, holds the member, and the member has the expected
// type; otherwise the reader acts as if it were absent. Never throws, whatever the value's shape.
// Pure functions; safe on any thread.
#pragma once

#include <json/value.h>

#include <cstring>
#include <string>
#include <string_view>

namespace ZDEng {

// The member `key` of `obj`, or null when `obj` is not an object or has no such member.
inline const Json::Value* jsonMember(const Json::Value& obj, const char* key) {
    if (!obj.isObject()) return nullptr;
    return obj.find(key, key + std::strlen(key));
}

// The name of the member an object's iterator is at (embedded zero bytes included), without a copy: for
// a reader that walks an object's members once instead of looking each one up.
inline std::string_view jsonMemberName(const Json::Value::const_iterator& it) {
    const char* end = nullptr;
    const char* begin = it.memberName(&end);
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// A value that is an integer fitting an int. A number written with a fraction or exponent (3.0, 1e2), a
// boolean or a text is not an integer; null (an absent member) neither.
inline bool jsonIntValue(const Json::Value* v, int& out) {
    if (!v || (v->type() != Json::intValue && v->type() != Json::uintValue) || !v->isInt()) return false;
    out = v->asInt();
    return true;
}

// An integer member that fits an int (jsonIntValue).
inline bool jsonInt(const Json::Value& obj, const char* key, int& out) {
    return jsonIntValue(jsonMember(obj, key), out);
}

inline bool jsonBool(const Json::Value& obj, const char* key, bool& out) {
    const Json::Value* v = jsonMember(obj, key);
    if (!v || !v->isBool()) return false;
    out = v->asBool();
    return true;
}

inline bool jsonString(const Json::Value& obj, const char* key, std::string& out) {
    const Json::Value* v = jsonMember(obj, key);
    if (!v || !v->isString()) return false;
    out = v->asString();
    return true;
}

}  // namespace ZDEng
