#include "robot/BasicRobot.h"

#include "Gbk.h"
#include "ZDEngine.h"
#include "robot/JsonRead.h"
#include "robot/ReadyIds.h"
#include "robot/RobotHost.h"
#include "task/PacketCodes.h"
#include "task/TaskTimer.h"
#include "task/WatingTaskQueue.h"

namespace ZDEng {

BasicRobot::BasicRobot(int sock, RobotHost& host)
    : m_sock(sock), m_pHost(&host), m_awaitCode(CODE_READY), m_awaitSince(timerNow()) {}

// Defined here, where WatingTaskQueue is a complete type, as the unique_ptr needs that to delete
// it.
BasicRobot::~BasicRobot() = default;

void BasicRobot::tick() {
    if (m_running == 1 && isReady() && m_pTaskQueue) m_pTaskQueue->tick();
}

void BasicRobot::handlePacket(ZD::Net::ZDPacket*) {}

void BasicRobot::handleCommand(const Json::Value& cmd) {
    int code = 0;
    bool isRun = false;
    if (!jsonInt(cmd, "cmd", code) || code != SetRun || !jsonBool(cmd, "isRun", isRun)) return;
    const char* text = norr::gbk(isRun ? "开始挂机" : "停止挂机");
    m_pHost->debug(m_robotId, text);
    m_pHost->log(m_robotId, text);
    m_running = isRun ? 1 : 0;
}

bool BasicRobot::isReady() const { return isReadyId(m_robotId); }

void BasicRobot::requestSent(int replyCode) {
    const std::int32_t now = timerNow();
    m_awaitCode = replyCode;
    m_awaitSince = now;
    m_lastRequestAt = now;
}

void BasicRobot::frameReceived() { m_lastFrameAt = timerNow(); }

}  // namespace ZDEng
