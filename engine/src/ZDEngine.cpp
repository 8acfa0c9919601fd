#include "ZDEngine.h"

#include <json/reader.h>

#include <utility>

#include "CWinCriticalLock.h"
#include "ZDNetWorkListener.h"
#include "net/CActiveBridge.h"
#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "robot/JsonRead.h"
#include "robot/RobotSnapshot.h"
#include "robot/TaskRobot.h"
#include "task/TaskTimer.h"

namespace ZDEng {

ZDEngine* ZDEngine::m_pInstance = nullptr;
CWinCriticalLock* ZDEngine::m_CrtToEngineListener = nullptr;
ZD::Net::CActiveBridge* ZDEngine::m_pBridge = nullptr;
std::atomic<ZDEngineListener*> ZDEngine::m_zdEngineListener{nullptr};
std::unordered_map<int, std::unique_ptr<BasicRobot>> ZDEngine::m_hashRobotBySock;

namespace {

const char kVersion[] = "2.02";
const char kListenHost[] = "127.0.0.1";

// A host command as a JSON value; null for text that is not JSON.
Json::Value parseCommand(const char* json) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* end = json + std::char_traits<char>::length(json);
    try {
        if (!reader->parse(json, end, &root, &errors)) return Json::Value();
    } catch (const Json::Exception&) {
        return Json::Value();  // jsoncpp throws, rather than fails, on nesting deeper than its limit
    }
    return root;
}

}  // namespace

ZDEngine::ZDEngine() : m_state(Created) {
    m_pInstance = this;
    m_pBridge = new ZD::Net::CActiveBridge();
    m_pNetListener = std::make_unique<ZDNetWorkListener>(this);
    m_zdEngineListener = nullptr;
    m_CrtToEngineListener = new CWinCriticalLock(4000);
}

ZDEngine::~ZDEngine() {
    // The server's threads call into the listener and the robots, so they end first.
    m_pBridge->stop();
    delete m_pBridge;
    m_pBridge = nullptr;
    m_hashRobotBySock.clear();
    m_retiredRobots.clear();
    m_pNetListener.reset();
    delete m_CrtToEngineListener;
    m_CrtToEngineListener = nullptr;
    m_zdEngineListener = nullptr;
    m_pInstance = nullptr;
}

const char* ZDEngine::GetVersion() { return kVersion; }

bool ZDEngine::start() {
    if (m_state != Created) return false;
    m_pBridge->m_host = kListenHost;
    m_pBridge->m_port = m_listenPort;
    m_pBridge->m_pListener = m_pNetListener.get();
    if (m_pBridge->start() < 0) return false;
    ScopedLock hold(engineLock());
    m_state = Running;
    return true;
}

void ZDEngine::stop() {
    ScopedLock hold(engineLock());
    if (m_state == Running) m_state = Paused;
}

void ZDEngine::restart() {
    ScopedLock hold(engineLock());
    if (m_state == Paused) m_state = Running;
}

void ZDEngine::setZDEngineListener(ZDEngineListener* listener) {
    ScopedLock hold(*m_CrtToEngineListener);
    m_zdEngineListener = listener;
}

void ZDEngine::setListenPort(int port) { m_listenPort = port; }

int ZDEngine::listenPort() const { return m_state == Created ? m_listenPort : m_pBridge->boundPort(); }

CWinCriticalLock& ZDEngine::engineLock() { return m_pNetListener->m_lock; }

bool ZDEngine::onCommand(const char* json) {
    if (!json) return false;
    const Json::Value root = parseCommand(json);
    int robotId = 0;
    if (root.isNull() || !jsonInt(root, "robotId", robotId)) return false;
    ZDEngine* engine = m_pInstance;
    if (!engine) return false;
    ScopedLock hold(engine->engineLock());
    if (robotId == 0) {
        engine->callRobots([&] {
            std::vector<int> socks;
            for (const auto& [sock, robot] : m_hashRobotBySock) {
                if (robot) socks.push_back(sock);
            }
            for (int sock : socks) {
                if (BasicRobot* robot = findRobotBySock(sock)) robot->handleCommand(root);
            }
        });
        return false;
    }
    BasicRobot* robot = findRobotById(robotId);
    if (!robot) return false;
    engine->callRobots([&] { robot->handleCommand(root); });
    return true;
}

void ZDEngine::delRobotById(int robotId) {
    ScopedLock hold(engineLock());
    BasicRobot* robot = findRobotById(robotId);
    if (!robot) return;
    const int sock = robot->m_sock;
    // Closing through the server takes the socket out of its watched set at once; the server reports
    // the disconnect, which destroys the robot. delRobot covers a server that has already let it go.
    if (m_pBridge) m_pBridge->delSelectSocket(sock);
    delRobot(sock);
}

void ZDEngine::stopRobot(int robotId) {
    ScopedLock hold(engineLock());
    if (BasicRobot* robot = findRobotById(robotId)) robot->m_running = 0;
}

void ZDEngine::restartRobot(int robotId) {
    ScopedLock hold(engineLock());
    if (BasicRobot* robot = findRobotById(robotId)) robot->m_running = 1;
}

std::string ZDEngine::describeRobot(int robotId) {
    ZDEngine* engine = m_pInstance;
    if (!engine) return {};
    ScopedLock hold(engine->engineLock());
    const BasicRobot* robot = findRobotById(robotId);
    return robot ? robotSnapshot(*robot, timerNow()) : std::string();
}

void ZDEngine::outputDebugById(int robotId, const char* text) {
    ZDEngineListener* listener = m_zdEngineListener;
    if (listener && text) listener->onDebug(robotId, text);
}

void ZDEngine::outputLogById(int robotId, const char* text) {
    ZDEngineListener* listener = m_zdEngineListener;
    if (listener && text) listener->onLog(robotId, text);
}

void ZDEngine::outputDebugBySock(int sock, const char* text) {
    if (!m_zdEngineListener || !text) return;
    int robotId = 0;
    if (ZDEngine* engine = m_pInstance) {
        ScopedLock hold(engine->engineLock());
        if (BasicRobot* robot = findRobotBySock(sock)) robotId = robot->m_robotId;
    }
    outputDebugById(robotId, text);
}

void ZDEngine::command(int robotId, int type, const char* data) {
    if (!m_CrtToEngineListener) return;
    ScopedLock hold(*m_CrtToEngineListener);
    if (ZDEngineListener* listener = m_zdEngineListener) listener->onCommand(robotId, type, data);
}

void ZDEngine::sendMsg(int sock, int code, const char* data, int len) {
    if (!m_pBridge || !data || len <= 0) return;
    m_pBridge->send(sock, code, data, len);
}

void ZDEngine::loop() {
    if (m_state != Running) return;
    callRobots([&] {
        // A pass walks the registry as it was when the pass began; a robot dropped meanwhile is skipped.
        std::vector<int> socks;
        for (const auto& [sock, robot] : m_hashRobotBySock) {
            if (robot) socks.push_back(sock);
        }
        for (int sock : socks) {
            BasicRobot* robot = findRobotBySock(sock);
            if (!robot) continue;
            auto* taskRobot = dynamic_cast<TaskRobot*>(robot);
            if (taskRobot && robot->m_running == 1 && !taskRobot->m_started) {
                taskRobot->m_started = true;
                taskRobot->m_rebuildPending = true;
            }
            robot->tick();
        }
    });
}

void ZDEngine::addRobot(int sock) {
    ScopedLock hold(engineLock());
    auto& slot = m_hashRobotBySock[sock];
    if (!slot) slot = std::make_unique<TaskRobot>(sock);
}

void ZDEngine::delRobot(int sock) {
    ScopedLock hold(engineLock());
    auto it = m_hashRobotBySock.find(sock);
    if (it == m_hashRobotBySock.end()) return;
    std::unique_ptr<BasicRobot> robot = std::move(it->second);
    m_hashRobotBySock.erase(it);
    releaseRobot(std::move(robot));
}

void ZDEngine::dispatchMsg(char* packet) {
    if (!packet) return;
    auto* zdPacket = reinterpret_cast<ZD::Net::ZDPacket*>(packet);
    ScopedLock hold(engineLock());
    try {
        BasicRobot* robot = findRobotBySock(zdPacket->getSock());
        if (robot) callRobots([&] { robot->handlePacket(zdPacket); });
    } catch (...) {
        // A packet that makes its handler fail is lost; the robot and the engine go on.
    }
}

BasicRobot* ZDEngine::findRobotById(int robotId) {
    for (const auto& [sock, robot] : m_hashRobotBySock) {
        if (robot && robot->m_robotId == robotId) return robot.get();
    }
    return nullptr;
}

BasicRobot* ZDEngine::findRobotBySock(int sock) {
    auto it = m_hashRobotBySock.find(sock);
    return it == m_hashRobotBySock.end() ? nullptr : it->second.get();
}

template <class Call>
void ZDEngine::callRobots(Call&& call) {
    struct Depth {
        ZDEngine& engine;
        explicit Depth(ZDEngine& e) : engine(e) { ++engine.m_robotCallDepth; }
        ~Depth() {
            if (--engine.m_robotCallDepth == 0) engine.m_retiredRobots.clear();
        }
    } depth(*this);
    call();
}

void ZDEngine::releaseRobot(std::unique_ptr<BasicRobot> robot) {
    if (m_robotCallDepth > 0) {
        m_retiredRobots.push_back(std::move(robot));
    } else {
        robot.reset();
    }
}

}  // namespace ZDEng
