// What a robot, its queue and its tasks need of whatever runs them: the host's debug and log lines and
// its commands, each for a robot id. The engine implements it (ZDEngineImpl hands each to the host's
// listener, as the public static entry points do) and gives it to every robot it creates; tests give a
// recording one, so a robot and its task families run with no engine at all.
//
// Threads: called where robots run, on the dispatch thread and the host's thread, inside the engine
// lock; debug lines also on the other link threads. An implementation takes whatever its delivery needs
// (the engine's: the host-callback lock m_CrtToEngineListener around every command, none for lines).
#pragma once

namespace ZDEng {

class RobotHost {
public:
    virtual ~RobotHost() = default;

    // A debug line of robot `robotId`; nothing for a null text.
    virtual void debug(int robotId, const char* text) = 0;
    // A log line of robot `robotId`; nothing for a null text.
    virtual void log(int robotId, const char* text) = 0;
    // A host command (HostCommandType, ZDEngine.h); `data` is valid only during the call.
    virtual void command(int robotId, int type, const char* data) = 0;
};

}  // namespace ZDEng
