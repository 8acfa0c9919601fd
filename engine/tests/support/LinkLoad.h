// What a busy injected movie puts on the local link, shared by the stress test, the link benchmark and
// the fuzz targets: the settings document with every chore switched on, and the bodies of the frames a
// movie sends (the ready handshake, a player-information reply of realistic size, and the mix of replies
// a playing robot gets).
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

// One frame of the link: its code and body.
struct ReplyFrame {
    int code = 0;
    std::string body;
};
// The `seq`th frame of a repeating mix of the replies a playing robot gets, in the movie's shapes:
// player information (about 480 bytes, one in sixteen frames with a chat backlog of about 3 KB), the
// chores' states ({"cmd","result","data"}: sign-in, rewards, quest rewards, mining, prayer, the maze's
// tower, the realm tree) and the chores' outcomes ({"cmd","result","scene","sceneType"}, results 0 and 1:
// levy, farm steps, mining, training, arena). None of them makes a robot queue a task. A player
// information reply carries `seq` as "exp", as playerInfoBody does.
ReplyFrame robotReply(int seq);
// How many frames the mix has before it repeats.
inline constexpr int kReplyMixLength = 16;

}  // namespace ZDEngLoad
