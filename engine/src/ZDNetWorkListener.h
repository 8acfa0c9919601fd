// The engine's side of the local server: connections become robots, packets reach robots, and the
// dispatch thread's timer drives the engine loop.
//
// Threads: the server calls onConnect and onDisconnect on its network thread, onSend on its sender
// thread, onRecv, onTimer and timerWaitMs on its dispatch thread. m_lock, the engine lock, is taken
// inside those: onConnect, onRecv, onSend and onDisconnect hold it for their whole run, onTimer only
// around a loop pass, timerWaitMs not at all. m_lastTime belongs to the dispatch thread.
#pragma once

#include <cstdint>

#include "CWinCriticalLock.h"
#include "net/NetWorkListener.h"

namespace ZDEng {

class ZDEngine;

class ZDNetWorkListener : public ZD::Net::NetWorkListener {
public:
    explicit ZDNetWorkListener(ZDEngine* engine);
    ~ZDNetWorkListener() override;
    ZDNetWorkListener(const ZDNetWorkListener&) = delete;
    ZDNetWorkListener& operator=(const ZDNetWorkListener&) = delete;

    void onConnect(int sock) override;
    void onRecv(int sock, ZD::Net::ZDPacket* packet) override;
    void onSend(int sock, ZD::Net::ZDPacket* packet) override;
    void onDisconnect(int sock) override;
    // At most one loop pass per m_interval; the first call only records the time.
    void onTimer() override;
    // Until the next loop pass is due, so the dispatch thread sleeps between passes unless a packet
    // comes: 0 when it is due, at most m_interval; 1 before the first onTimer.
    int timerWaitMs() override;

    ZDEngine* m_pEngine;
    CWinCriticalLock m_lock{4000};
    int m_interval = 100;          // least milliseconds between two loop passes
    std::uint32_t m_lastTime = 0;  // millisecond clock at the last pass; 0 until the first timer call
};

}  // namespace ZDEng
