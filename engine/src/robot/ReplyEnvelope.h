// The common fields of most replies from the movie, and the check that every reply handler runs first
// (the handlers read it through Reply, once per packet). Called on the dispatch thread inside the engine
// lock (getJson is dispatch-thread only).
#pragma once

#include <string>

namespace ZD::Net {
class ZDPacket;
}

namespace ZDEng {

class BasicRobot;

struct ReplyEnvelope {
    int result = 0;  // 0 means success in every handler that tests it
    int cmd = 0;     // the movie repeats the frame's code here
    int sceneType = 0;
    std::string scene;
};

// Reads the envelope from the packet's JSON body (for a packet on its own; tests and tools). When there
// is no body, or "result", "sceneType" or "cmd" is not an integer, or "scene" is not a string, reports
// "回复格式错误" as a debug line of `robot` and returns false; `out` is then left as it was.
bool parseReply(ZD::Net::ZDPacket* packet, ReplyEnvelope& out, const BasicRobot& robot);

}  // namespace ZDEng
