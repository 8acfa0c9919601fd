/*
 * Copies the player members of a JSON object into a PlayerInfo record, the integers through a
 * table that pairs each JSON key with its field.
 */
#include "robot/PlayerInfoFill.h"

#include <iterator>

#include "robot/JsonRead.h"

namespace ZDEng {

namespace {

struct IntField {
    const char* member;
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

void fillPlayerInfoMembers(PlayerInfo& info, const Json::Value& player) {
    if (!player.isObject()) return;
    jsonString(player, "nickName", info.nickName);
    for (const IntField& f : kIntFields) jsonInt(player, f.member, info.*f.field);
    jsonString(player, "sysCurtime", info.sysCurtime);
}

void fillPlayerInfo(PlayerInfo& info, const Json::Value& value) {
    if (const Json::Value* data = jsonMember(value, "data")) fillPlayerInfoMembers(info, *data);
}

}  // namespace ZDEng
