#include "robot/PlayerInfoFill.h"

#include <iterator>
#include <string_view>

#include "robot/JsonRead.h"

namespace ZDEng {

namespace {

struct IntField {
    std::string_view member;
    int PlayerInfo::*field;
};

// The keys must match the sent JSON letter for letter, since a key that is not found leaves its
// field unchanged without any report. A new integer field needs only a row here.
constexpr IntField kIntFields[] = {
    {"weary", &PlayerInfo::weary},
    {"point", &PlayerInfo::point},
    {"strategy", &PlayerInfo::strategy},
    {"grades", &PlayerInfo::grades},
    {"exp", &PlayerInfo::exp},
    {"maxExp", &PlayerInfo::maxExp},
    {"hp", &PlayerInfo::hp},
    {"maxHP", &PlayerInfo::maxHP},
    {"gold", &PlayerInfo::gold},
    {"poputlation", &PlayerInfo::poputlation},
    {"waterCrystal", &PlayerInfo::waterCrystal},
    {"userId", &PlayerInfo::userId},
};

}  // namespace

// One walk over the object's members instead of a look-up per field: a name is unique in an object,
// and each member sets only its own field, so the walk does what the look-ups did in any order.
void fillPlayerInfoMembers(PlayerInfo& info, const Json::Value& player) {
    if (!player.isObject()) return;
    for (auto it = player.begin(); it != player.end(); ++it) {
        const std::string_view name = jsonMemberName(it);
        const Json::Value& value = *it;
        if (name == "nickName" || name == "sysCurtime") {
            if (value.isString()) (name == "nickName" ? info.nickName : info.sysCurtime) = value.asString();
            continue;
        }
        for (const IntField& f : kIntFields) {
            if (f.member != name) continue;
            jsonIntValue(&value, info.*f.field);
            break;
        }
    }
}

void fillPlayerInfo(PlayerInfo& info, const Json::Value& value) {
    if (const Json::Value* data = jsonMember(value, "data")) fillPlayerInfoMembers(info, *data);
}

}  // namespace ZDEng
