#include "ZDEngine.h"

#include <exception>
#include <string>
#include <utility>

#include "CWinCriticalLock.h"
#include "JsonReader.h"
#include "Trace.h"
#include "ZDEngineImpl.h"
#include "ZDNetWorkListener.h"
#include "net/CActiveBridge.h"
#include "net/JsonBody.h"
#include "net/ThreadCache.h"
#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "robot/JsonRead.h"
#include "robot/RobotSnapshot.h"
#include "robot/TaskRobot.h"
#include "task/TaskTimer.h"

namespace ZDEng {

namespace {

const char kVersion[] = "2.02";
const char kListenHost[] = "127.0.0.1";

// A host command as a JSON value; null for text that is not JSON. With the calling thread's reader when
// it has one (the dispatch thread, when the host answers from a callback); the host's own thread makes
// one per command.
Json::Value parseCommand(const char* json) {
    Json::Value root;
    if (ZD::Net::ThreadCache* cache = ZD::Net::ThreadCache::current()) {
        return norr::readJson(cache->bodyParsers().reader(), json, root) ? root : Json::Value();
    }
    const std::unique_ptr<Json::CharReader> reader = norr::newJsonReader(norr::JsonSyntax::Lenient);
    return norr::readJson(*reader, json, root) ? root : Json::Value();
}

}  // namespace

// The insides are set up by ZDEngineImpl's constructor and torn down by its destructor: the server
// stops (its threads end) before the robots go.
ZDEngine::ZDEngine() : m_pImpl(std::make_unique<ZDEngineImpl>(this)), m_state(Created) {}

ZDEngine::~ZDEngine() = default;

const char* ZDEngine::GetVersion() { return kVersion; }

bool ZDEngine::start() {
    if (m_state != Created) return false;
    ZD::Net::CActiveBridge& bridge = *ZDEngineImpl::m_pBridge;
    bridge.m_host = kListenHost;
    bridge.m_port = m_pImpl->m_listenPort;
    bridge.m_pListener = m_pImpl->m_pNetListener.get();
    if (bridge.start() < 0) return false;
    ScopedLock hold(ZDEngineImpl::engineLock());
    m_state = Running;
    return true;
}

void ZDEngine::stop() {
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (m_state == Running) m_state = Paused;
}

void ZDEngine::restart() {
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (m_state == Paused) m_state = Running;
}

void ZDEngine::setZDEngineListener(ZDEngineListener* listener) {
    ScopedLock hold(*ZDEngineImpl::m_CrtToEngineListener);
    ZDEngineImpl::m_zdEngineListener = listener;
}

void ZDEngine::setListenPort(int port) { m_pImpl->m_listenPort = port; }

int ZDEngine::listenPort() const {
    return m_state == Created ? m_pImpl->m_listenPort : ZDEngineImpl::m_pBridge->boundPort();
}

void ZDEngine::setTraceEnabled(bool enabled) { ZDEng::setTraceEnabled(enabled); }

bool ZDEngine::onCommand(const char* json) {
    if (!json) return false;
    const Json::Value root = parseCommand(json);
    ZDEngineImpl* impl = ZDEngineImpl::instance();
    if (root.isNull() || !impl) return false;
    int code = 0;
    if (jsonInt(root, "cmd", code) && code == SetLinkSecret) {
        std::string secret;
        ScopedLock hold(ZDEngineImpl::engineLock());
        return jsonString(root, "linkSecret", secret) && impl->m_linkGate.setSecret(secret);
    }
    int robotId = 0;
    if (!jsonInt(root, "robotId", robotId)) return false;
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (robotId == 0) {
        impl->callRobots([&]() REQUIRES(ZDEngineImpl::engineLock()) {
            impl->forEachRobot([&](BasicRobot& robot) { robot.handleCommand(root); });
        });
        return false;
    }
    BasicRobot* robot = ZDEngineImpl::findRobotById(robotId);
    if (!robot) return false;
    impl->callRobots([&] { robot->handleCommand(root); });
    return true;
}

void ZDEngine::delRobotById(int robotId) {
    ScopedLock hold(ZDEngineImpl::engineLock());
    BasicRobot* robot = ZDEngineImpl::findRobotById(robotId);
    if (!robot) return;
    const int sock = robot->m_sock;
    // Closing through the server takes the socket out of its watched set at once; the server reports
    // the disconnect, which destroys the robot. delRobot covers a server that has already let it go.
    if (ZDEngineImpl::m_pBridge) ZDEngineImpl::m_pBridge->delSelectSocket(sock);
    delRobot(sock);
}

void ZDEngine::stopRobot(int robotId) {
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (BasicRobot* robot = ZDEngineImpl::findRobotById(robotId)) robot->m_running = 0;
}

void ZDEngine::restartRobot(int robotId) {
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (BasicRobot* robot = ZDEngineImpl::findRobotById(robotId)) robot->m_running = 1;
}

std::string ZDEngine::describeRobot(int robotId) {
    ZDEngineImpl* impl = ZDEngineImpl::instance();
    if (!impl) return {};
    ScopedLock hold(ZDEngineImpl::engineLock());
    const BasicRobot* robot = ZDEngineImpl::findRobotById(robotId);
    return robot ? robotSnapshot(*robot, timerNow()) : std::string();
}

bool ZDEngine::snapshotRobot(int robotId, RobotSnapshot& snapshot) {
    ZDEngineImpl* impl = ZDEngineImpl::instance();
    if (!impl) return false;
    ScopedLock hold(ZDEngineImpl::engineLock());
    const BasicRobot* robot = ZDEngineImpl::findRobotById(robotId);
    if (!robot) return false;
    takeRobotSnapshot(*robot, timerNow(), snapshot);
    return true;
}

// The published entry points for lines and commands take the same path as the robots' own: the
// engine's RobotHost. Without an engine there is no listener, so they drop everything.
void ZDEngine::outputDebugById(int robotId, const char* text) {
    if (ZDEngineImpl* impl = ZDEngineImpl::instance()) impl->debug(robotId, text);
}

void ZDEngine::outputLogById(int robotId, const char* text) {
    if (ZDEngineImpl* impl = ZDEngineImpl::instance()) impl->log(robotId, text);
}

void ZDEngine::outputDebugBySock(int sock, const char* text) {
    if (ZDEngineImpl* impl = ZDEngineImpl::instance()) impl->debugBySock(sock, text);
}

void ZDEngine::command(int robotId, int type, const char* data) {
    if (ZDEngineImpl* impl = ZDEngineImpl::instance()) impl->command(robotId, type, data);
}

void ZDEngine::sendMsg(int sock, int code, const char* data, int len) {
    ZD::Net::CActiveBridge* bridge = ZDEngineImpl::m_pBridge.get();
    if (!bridge || !data || len <= 0) return;
    bridge->send(sock, code, data, len);
}

void ZDEngine::loop() {
    // The listener's onTimer holds the engine lock already; taking it again costs little and keeps a
    // pass inside the lock whoever calls it.
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (m_state != Running) return;
    // A pass walks the registry as it was when the pass began; a robot dropped meanwhile is skipped.
    m_pImpl->callRobots([&]() REQUIRES(ZDEngineImpl::engineLock()) {
        m_pImpl->forEachRobot([](BasicRobot& robot) {
            auto* taskRobot = dynamic_cast<TaskRobot*>(&robot);
            if (taskRobot && robot.m_running == 1 && !taskRobot->m_started) {
                taskRobot->m_started = true;
                taskRobot->m_rebuildPending = true;
            }
            robot.tick();
        });
    });
}

void ZDEngine::addRobot(int sock) {
    ScopedLock hold(ZDEngineImpl::engineLock());
    auto& slot = ZDEngineImpl::m_hashRobotBySock[sock];
    if (!slot) slot = std::make_unique<TaskRobot>(sock, *m_pImpl);
}

void ZDEngine::delRobot(int sock) {
    ScopedLock hold(ZDEngineImpl::engineLock());
    auto& registry = ZDEngineImpl::m_hashRobotBySock;
    auto it = registry.find(sock);
    if (it == registry.end()) return;
    std::unique_ptr<BasicRobot> robot = std::move(it->second);
    registry.erase(it);
    m_pImpl->releaseRobot(std::move(robot));
}

void ZDEngine::dispatchMsg(char* packet) {
    if (!packet) return;
    ScopedLock hold(ZDEngineImpl::engineLock());
    m_pImpl->dispatch(*reinterpret_cast<ZD::Net::ZDPacket*>(packet));
}

}  // namespace ZDEng
