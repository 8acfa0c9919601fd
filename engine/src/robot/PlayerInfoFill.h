// Filling the PlayerInfo record from the movie's player object. Every member is read strictly: one that
// is absent or of the wrong type leaves its field as it was, so a partial object updates only what it
// carries. Texts are stored as the bytes the movie sent.
// Pure functions on the caller's record; robots call them inside the engine lock.
#pragma once

#include <json/value.h>

#include "ZDEngine.h"

namespace ZDEng {

// The fill rule of replies: the player members sit in value."data". Nothing changes when "data" is
// absent, null or not an object.
void fillPlayerInfo(PlayerInfo& info, const Json::Value& value);

// The player members read directly from `player` (the shape our movie uses for the handshake's
// "PlayerInfo"). Nothing changes when `player` is not an object.
void fillPlayerInfoMembers(PlayerInfo& info, const Json::Value& player);

}  // namespace ZDEng
