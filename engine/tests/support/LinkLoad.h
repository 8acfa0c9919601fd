// What a busy injected movie puts on the local link, shared by the stress test, the link benchmark and
// the fuzz targets: the settings document with every chore switched on, and the bodies of the frames a
// movie sends (the ready handshake and a player-information reply of realistic size).
// Pure functions; safe on any thread once static initialisation is over.
#pragma once

#include <json/value.h>

#include <string>

namespace ZDEngLoad {

// The default settings document with every switch of every section set to 1: the fullest task set.
Json::Value fullSettingsDocument();
// The host's settings command for `robotId` carrying `confs`, as ZDEngine::onCommand takes it.
std::string setConfsCommand(int robotId, const Json::Value& confs);
// The host's auto-play command for `robotId`.
std::string setRunCommand(int robotId, bool run);

// A ready handshake (code 4097) that reports `readyId`, with a player object as the movie sends it.
std::string readyBody(int readyId);
// A successful player-information reply (code 4098) of about 480 bytes, as the movie sends it: the
// envelope, the player's figures in "data" (with `seq` as "exp", so a listener can tell the frames
// apart) and two chat messages.
std::string playerInfoBody(int seq);

}  // namespace ZDEngLoad
