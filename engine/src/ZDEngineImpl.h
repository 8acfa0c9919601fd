// The engine's insides, kept out of the public header: the server's listener (which holds the engine
// lock), the robot registry, the robots retired while a call into them is still on the stack, and the
// process-wide state that the static entry points reach. It is the host of every robot it creates
// (RobotHost): their lines and commands go to the host's listener here, the one path that the public
// static entry points (outputDebugById, outputLogById, command) take too. The engine's own sources
// include this header, and so do the tests, fuzz targets and benchmarks that look inside an engine.
//
// Threads: the registry, the retired robots, the link gate and every robot are guarded by the engine lock
// (engineLock(), re-entrant; clang checks the members marked GUARDED_BY it). m_CrtToEngineListener
// (re-entrant, taken after the engine lock) guards the listener's replacement and every host command;
// m_zdEngineListener is atomic because debug and log lines read it without that lock, on every engine
// thread. The rest is set up and torn down by the engine's constructor and destructor on the host's
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CWinCriticalLock.h"
#include "LinkGate.h"
#include "ThreadAnnotations.h"
#include "ZDEngine.h"
#include "ZDNetWorkListener.h"
#include "robot/RobotHost.h"

namespace ZD::Net {
class CActiveBridge;
class ZDPacket;
}

namespace ZDEng {

class BasicRobot;

class ZDEngineImpl final : public RobotHost {
public:
    explicit ZDEngineImpl(ZDEngine* engine);
    ~ZDEngineImpl() override;
    ZDEngineImpl(const ZDEngineImpl&) = delete;
    ZDEngineImpl& operator=(const ZDEngineImpl&) = delete;

    // The insides of `engine`.
    static ZDEngineImpl& of(ZDEngine& engine) { return *engine.m_pImpl; }
    // The insides of the process's engine, or null when there is none.
    static ZDEngineImpl* instance() { return m_pInstance; }
    // Puts the engine in the state start() leaves it in, without starting the server: for a tool that
    // plays the server's part itself, calling m_pNetListener's operations on one thread as the server's
    // threads would (the fuzz targets). Never for an engine whose server runs.
    void runWithoutServer() {
        ScopedLock hold(engineLock());
        m_pEngine->m_state = ZDEngine::Running;
    }
    // The engine lock (the server's listener's m_lock): the server's threads hold it around every call
    // into robots, and every other caller that reads or changes robots takes it too. Class-wide, like
    // the registry it guards: there is one engine per process, and the engine must exist.
    static CWinCriticalLock& engineLock() RETURN_CAPABILITY(m_pInstance->m_pNetListener->m_lock);

    // RobotHost: onDebug and onLog on the host's listener if one is set, without a lock; onCommand
    // inside m_CrtToEngineListener. Any thread.
    void debug(int robotId, const char* text) override;
    void log(int robotId, const char* text) override;
    void command(int robotId, int type, const char* data) override;
    // A debug line for the robot registered for `sock` (id 0 when there is none); takes the engine lock
    // only when a listener would hear the line.
    void debugBySock(int sock, const char* text);

    // The first robot in registry order whose id is robotId, or null.
    static BasicRobot* findRobotById(int robotId) REQUIRES(engineLock());
    // The robot registered for sock, or null; never creates an entry.
    static BasicRobot* findRobotBySock(int sock) REQUIRES(engineLock());
    // The id of the robot registered for sock; 0 when there is none (the debug lines' robot).
    static int robotIdOf(int sock) REQUIRES(engineLock());
    // Hands a received packet to its connection's robot (ZDEngine::dispatchMsg, for a caller that holds
    // the engine lock already): the link gate, the robot's dispatch, then the gate's verdict on the
    // connection. A packet whose handler throws is dropped with a trace line.
    void dispatch(ZD::Net::ZDPacket& packet) REQUIRES(engineLock());

    // Calls f(robot) for every robot registered when the walk begins, in registry order, skipping any
    // dropped meanwhile. Within callRobots.
    template <class F>
    void forEachRobot(F&& f) REQUIRES(engineLock());
    // Runs a call into robots. A robot destroyed while a call into it is still on the stack (the host
    // may drop a robot from inside a callback) is kept until the outermost call returns.
    template <class Call>
    void callRobots(Call&& call) REQUIRES(engineLock());
    // Destroys a robot taken out of the registry, or keeps it until the outermost call into robots
    // returns.
    void releaseRobot(std::unique_ptr<BasicRobot> robot) REQUIRES(engineLock());
    // The server's connections as the link gate learns of them (each takes the engine lock). linkOpened
    // returns the time it recorded for the connection; the caller then makes room (makeRoom) for the
    // connection that took the server's last place.
    std::int32_t linkOpened(int sock);
    void linkClosed(int sock);
    // Whether `packet` may reach `robot`, its connection's robot (LinkGate::admits); a stranger's packet
    // that may not is its connection's end on the strict link.
    bool admit(BasicRobot& robot, ZD::Net::ZDPacket& packet) REQUIRES(engineLock());
    // After a packet of `sock` was handled (`robot` is its robot now, or null): a ready robot's
    // connection is accepted; on the strict link a stranger that is still one after the only packet it
    // may send, a handshake with the secret, is closed.
    void dispatched(int sock, const BasicRobot* robot) REQUIRES(engineLock());
    // Closes every connection the link gate finds past its handshake deadline at `now` (TaskTimer.h),
    // the long one for a silent connection, the short one for one that has sent part of a frame, with a
    // debug line each; the server then reports their disconnects, which remove their robots. Takes the
    // engine lock.
    void closeOverdueStrangers(std::int32_t now);
    // When every place of the server is taken, closes the oldest stranger past its grace at `now`
    // (LinkGate::oldestStranger), with a debug line, so that a new connection finds a place. Takes the
    // engine lock.
    void makeRoom(std::int32_t now);

    // Closes a stranger's connection (the server reports its disconnect later), with `line` as its
    // debug line.
    void closeStranger(int sock, const char* line) REQUIRES(engineLock());

    ZDEngine* m_pEngine;                                // the engine these are the insides of
    std::unique_ptr<ZDNetWorkListener> m_pNetListener;  // the server's listener; holds the engine lock
    int m_listenPort = 10000;
    int m_robotCallDepth GUARDED_BY(engineLock()) = 0;
    std::vector<std::unique_ptr<BasicRobot>> m_retiredRobots GUARDED_BY(engineLock());
    LinkGate m_linkGate GUARDED_BY(engineLock());  // the strict link, once the host has set a secret

    // Process-wide state: there is exactly one engine, whose constructor creates these and whose
    // destructor releases them, in the order it gives; between two engines they are empty.
    // m_pInstance: the one engine's insides, for the static entry points (not owned).
    // m_CrtToEngineListener: guards m_zdEngineListener's replacement and every command delivery.
    // m_pBridge: the local server. m_zdEngineListener: the host's listener (not owned).
    static ZDEngineImpl* m_pInstance;
    static std::unique_ptr<CWinCriticalLock> m_CrtToEngineListener;
    static std::unique_ptr<ZD::Net::CActiveBridge> m_pBridge;
    static std::atomic<ZDEngineListener*> m_zdEngineListener;
    // The robot registry, keyed by socket.
    static std::unordered_map<int, std::unique_ptr<BasicRobot>> m_hashRobotBySock GUARDED_BY(engineLock());
};

template <class F>
void ZDEngineImpl::forEachRobot(F&& f) {
    std::vector<int> socks;
    socks.reserve(m_hashRobotBySock.size());
    for (const auto& [sock, robot] : m_hashRobotBySock) {
        if (robot) socks.push_back(sock);
    }
    for (int sock : socks) {
        if (BasicRobot* robot = findRobotBySock(sock)) f(*robot);
    }
}

template <class Call>
void ZDEngineImpl::callRobots(Call&& call) {
    struct Depth {
        ZDEngineImpl& impl;
        explicit Depth(ZDEngineImpl& i) REQUIRES(engineLock()) : impl(i) { ++impl.m_robotCallDepth; }
        ~Depth() REQUIRES(engineLock()) {
            if (--impl.m_robotCallDepth == 0) impl.m_retiredRobots.clear();
        }
    } depth(*this);
    call();
}

}  // namespace ZDEng
