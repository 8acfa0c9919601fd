/*
 * Joins the host, the local server and the robots. A received packet enters at dispatch(), where
 * the link gate may refuse it; the robot then handles it, and the gate looks at the connection
 * once more. Lines and commands from robots go the other way, through debug(), log() and
 * command(), to the host's listener. Connections that have not proved themselves are closed by a
 * failed check, by a deadline pass or to free a place, all through closeStranger(). The registry
 * and the gate are touched under the engine lock, which lives in the network listener, so an
 * engine must exist before anything takes it.
 */
#include "ZDEngineImpl.h"

#include <exception>
#include <string>

#include "Trace.h"
#include "ZDNetWorkListener.h"
#include "net/CActiveBridge.h"
#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "task/TaskTimer.h"

namespace ZDEng {

ZDEngineImpl* ZDEngineImpl::m_pInstance = nullptr;
std::unique_ptr<CWinCriticalLock> ZDEngineImpl::m_CrtToEngineListener;
std::unique_ptr<ZD::Net::CActiveBridge> ZDEngineImpl::m_pBridge;
std::atomic<ZDEngineListener*> ZDEngineImpl::m_zdEngineListener{nullptr};
std::unordered_map<int, std::unique_ptr<BasicRobot>> ZDEngineImpl::m_hashRobotBySock;

ZDEngineImpl::ZDEngineImpl(ZDEngine* engine) : m_pEngine(engine) {
    // Set before the rest because engineLock() finds the lock through this pointer; it is usable
    // only once m_pNetListener exists too.
    m_pInstance = this;
    m_pBridge = std::make_unique<ZD::Net::CActiveBridge>();
    m_pNetListener = std::make_unique<ZDNetWorkListener>(engine);
    m_zdEngineListener = nullptr;
    m_CrtToEngineListener = std::make_unique<CWinCriticalLock>(4000);
}

ZDEngineImpl::~ZDEngineImpl() {
    // The server's threads call into the listener and the robots, so they end first; the robots may
    // still write lines while they go, so the host's side goes last.
    m_pBridge->stop();
    m_pBridge.reset();
    m_hashRobotBySock.clear();
    m_retiredRobots.clear();
    // The engine lock is a member of this listener, so nothing that calls engineLock() may run
    // from here on.
    m_pNetListener.reset();
    m_CrtToEngineListener.reset();
    m_zdEngineListener = nullptr;
    m_pInstance = nullptr;
}

void ZDEngineImpl::debug(int robotId, const char* text) {
    // One load into a local, so the pointer tested is the pointer called even if the host replaces
    // its listener in between.
    ZDEngineListener* listener = m_zdEngineListener;
    if (listener && text) listener->onDebug(robotId, text);
}

void ZDEngineImpl::log(int robotId, const char* text) {
    ZDEngineListener* listener = m_zdEngineListener;
    if (listener && text) listener->onLog(robotId, text);
}

// Unlike debug() and log(), this passes a null data on to the listener, and it holds the lock
// during the callback, so commands reach the host one at a time.
void ZDEngineImpl::command(int robotId, int type, const char* data) {
    CWinCriticalLock* lock = m_CrtToEngineListener.get();
    if (!lock) return;
    ScopedLock hold(*lock);
    if (ZDEngineListener* listener = m_zdEngineListener) listener->onCommand(robotId, type, data);
}

void ZDEngineImpl::debugBySock(int sock, const char* text) {
    if (!m_zdEngineListener || !text) return;
    // The id is copied out inside the block, so this function's own hold on the engine lock ends
    // before the host is called.
    int robotId = 0;
    {
        ScopedLock hold(engineLock());
        if (BasicRobot* robot = findRobotBySock(sock)) robotId = robot->m_robotId;
    }
    debug(robotId, text);
}

CWinCriticalLock& ZDEngineImpl::engineLock() { return m_pInstance->m_pNetListener->m_lock; }

BasicRobot* ZDEngineImpl::findRobotById(int robotId) {
    // The map is keyed by socket, so an id needs a walk; its order is unspecified, and so is which
    // robot wins if two share an id.
    for (const auto& [sock, robot] : m_hashRobotBySock) {
        if (robot && robot->m_robotId == robotId) return robot.get();
    }
    return nullptr;
}

BasicRobot* ZDEngineImpl::findRobotBySock(int sock) {
    auto it = m_hashRobotBySock.find(sock);
    return it == m_hashRobotBySock.end() ? nullptr : it->second.get();
}

int ZDEngineImpl::robotIdOf(int sock) {
    const BasicRobot* robot = findRobotBySock(sock);
    return robot ? robot->m_robotId : 0;
}

void ZDEngineImpl::dispatch(ZD::Net::ZDPacket& packet) {
    // If the handler throws, dispatched() is skipped: that packet neither gets the connection
    // accepted nor closes it.
    try {
        const int sock = packet.getSock();
        BasicRobot* robot = findRobotBySock(sock);
        if (!robot || !admit(*robot, packet)) return;
        callRobots([&] { robot->handlePacket(&packet); });
        // The host may have dropped the robot from inside a callback: look it up again.
        dispatched(sock, findRobotBySock(sock));
    } catch (const std::exception& e) {
        // A packet that makes its handler fail is lost; the robot and the engine go on.
        trace("packet " + std::to_string(packet.getCode()) + " dropped: " + e.what() + "\r\n");
    } catch (...) {
        trace("packet " + std::to_string(packet.getCode()) + " dropped\r\n");
    }
}

// Example: a callback at depth 1 drops its own robot, which is parked here and destroyed when
// callRobots() brings the depth back to 0. At depth 2 it outlives the inner call as well.
void ZDEngineImpl::releaseRobot(std::unique_ptr<BasicRobot> robot) {
    if (m_robotCallDepth > 0) {
        m_retiredRobots.push_back(std::move(robot));
    } else {
        robot.reset();
    }
}

std::int32_t ZDEngineImpl::linkOpened(int sock) {
    ScopedLock hold(engineLock());
    const std::int32_t now = timerNow();
    m_linkGate.connected(sock, now);
    return now;
}

void ZDEngineImpl::linkClosed(int sock) {
    ScopedLock hold(engineLock());
    m_linkGate.disconnected(sock);
}

bool ZDEngineImpl::admit(BasicRobot& robot, ZD::Net::ZDPacket& packet) {
    if (m_linkGate.admits(robot, packet)) return true;
    closeStranger(robot.m_sock, "link closed: not a ready handshake");
    return false;
}

void ZDEngineImpl::dispatched(int sock, const BasicRobot* robot) {
    if (!robot) return;
    if (robot->isReady()) {
        m_linkGate.accepted(sock);
    } else if (m_linkGate.strict()) {
        closeStranger(sock, "link closed: not a ready handshake");
    }
}

void ZDEngineImpl::closeOverdueStrangers(std::int32_t now) {
    ScopedLock hold(engineLock());
    // Built once, on the first call. The division drops fractions, so 2500 ms would read as 2 s.
    static const std::string silentLine = "link closed: no accepted handshake within " +
                                          std::to_string(LinkGate::kHandshakeDeadlineMs / 1000) + " s";
    static const std::string unfinishedLine = "link closed: no whole handshake within " +
                                              std::to_string(LinkGate::kUnfinishedFrameDeadlineMs / 1000) + " s";
    const auto closeOverdue = [&](std::int32_t deadlineMs, bool onlyHeard, const std::string& line)
                                  REQUIRES(engineLock()) {
        for (int sock : m_linkGate.overdue(now, deadlineMs)) {
            const BasicRobot* robot = findRobotBySock(sock);
            // The robot may have become ready without the gate having been told; the gate is
            // brought up to date instead of closing a working connection.
            if (robot && robot->isReady()) {
                m_linkGate.accepted(sock);
                continue;
            }
            if (onlyHeard && !(m_pBridge && m_pBridge->heardFrom(sock))) continue;
            closeStranger(sock, line.c_str());
        }
    };
    // The long deadline runs first. What it closes leaves the bridge's watched set at once, so
    // heardFrom() is false for it and the second pass does not close it again.
    closeOverdue(LinkGate::kHandshakeDeadlineMs, false, silentLine);
    closeOverdue(LinkGate::kUnfinishedFrameDeadlineMs, true, unfinishedLine);
}

void ZDEngineImpl::makeRoom(std::int32_t now) {
    ScopedLock hold(engineLock());
    if (!m_pBridge || m_pBridge->socketCount() < ZD::Net::CActiveBridge::kMaxWatchedSockets) return;
    // A negative socket means no stranger can be closed. Each turn either accepts the candidate,
    // so the search can move on, or closes one and stops, since one free place is enough.
    for (int sock = m_linkGate.oldestStranger(now); sock >= 0; sock = m_linkGate.oldestStranger(now)) {
        const BasicRobot* robot = findRobotBySock(sock);
        if (robot && robot->isReady()) {
            m_linkGate.accepted(sock);  // ready before its packet's turn came: never closed for room
            continue;
        }
        closeStranger(sock, "link closed: room for a new connection");
        return;
    }
}

// The robot stays registered after this: closeSocket() only unwatches the connection and wakes the
// network thread, whose onDisconnect removes the robot later. Code running in between can still
// find it by its socket.
void ZDEngineImpl::closeStranger(int sock, const char* line) {
    m_linkGate.closing(sock);
    const BasicRobot* robot = findRobotBySock(sock);
    debug(robot ? robot->m_robotId : 0, line);
    if (m_pBridge) m_pBridge->closeSocket(sock);
}

}  // namespace ZDEng
