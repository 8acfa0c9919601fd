#include "ZDNetWorkListener.h"

#include <string>

#include "Clock.h"
#include "ZDEngine.h"
#include "net/ZDPacket.h"

namespace ZDEng {

ZDNetWorkListener::ZDNetWorkListener(ZDEngine* engine) : m_pEngine(engine) {}

ZDNetWorkListener::~ZDNetWorkListener() = default;

void ZDNetWorkListener::onConnect(int sock) {
    ScopedLock hold(m_lock);
    ZDEngine::outputDebugBySock(sock, "recv a connection");
    m_pEngine->addRobot(sock);
}

void ZDNetWorkListener::onRecv(int sock, ZD::Net::ZDPacket* packet) {
    ScopedLock hold(m_lock);
    if (!packet) return;
    ZDEngine::outputDebugBySock(sock, ("recv from network : " + packet->getBody()).c_str());
    m_pEngine->dispatchMsg(reinterpret_cast<char*>(packet));
}

void ZDNetWorkListener::onSend(int sock, ZD::Net::ZDPacket* packet) {
    ScopedLock hold(m_lock);
    if (!packet) return;
    ZDEngine::outputDebugBySock(sock, ("send to network : " + packet->getBody()).c_str());
}

void ZDNetWorkListener::onDisconnect(int sock) {
    ScopedLock hold(m_lock);
    ZDEngine::outputDebugBySock(sock, "disconnect");
    m_pEngine->delRobot(sock);
}

void ZDNetWorkListener::onTimer() {
    const std::uint32_t now = norr::tickCount();
    if (m_lastTime == 0) {
        m_lastTime = now;
        return;
    }
    if (static_cast<std::int32_t>(now - m_lastTime) < m_interval) return;
    m_lastTime = now;
    ScopedLock hold(m_lock);
    m_pEngine->loop();
    ZDEngine::outputDebugBySock(0, "onTimer finish");
}

}  // namespace ZDEng
