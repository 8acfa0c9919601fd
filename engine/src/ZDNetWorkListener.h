// The engine's side of the local server: connections become robots, packets reach robots, and the
// dispatch thread's timer drives the engine loop.
//
// Threads: the server calls onConnect and onDisconnect on its network thread, onSend on its sender
// thread, onRecvBatch, onRecv, onTimer and timerWaitMs on its dispatch thread. m_lock, the engine lock,
// is taken inside those: onConnect, onRecvBatch, onRecv, onSend and onDisconnect hold it for their whole
// run (onRecv's own take is then a re-entry), onTimer only around a loop pass, timerWaitMs not at all.
// m_lastTime, m_inBatch and m_timerDue belong to the dispatch thread.
#pragma once

#include <cstdint>
#include <functional>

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
    // Holds the engine lock around a whole batch of onRecv calls, so it is taken once per batch, and
    // makes the batch's timer calls one, after the batch: a loop pass that falls due meanwhile comes
    // after the batch's packets.
    void onRecvBatch(const std::function<void()>& dispatch) override;
    // At most one loop pass per m_interval; the first call only records the time. Within onRecvBatch
    // it only notes that the batch's end is to make the call.
    void onTimer() override;
    // Until the next loop pass is due, so the dispatch thread sleeps between passes unless a packet
    // comes: 0 when it is due, at most m_interval; 1 before the first onTimer.
    int timerWaitMs() override;

    ZDEngine* m_pEngine;
    CWinCriticalLock m_lock{4000};
    int m_interval = 100;          // least milliseconds between two loop passes
    std::uint32_t m_lastTime = 0;  // millisecond clock at the last pass; 0 until the first timer call
    bool m_inBatch = false;        // dispatch thread: within onRecvBatch
    bool m_timerDue = false;       // dispatch thread: a timer call came within the batch
};

}  // namespace ZDEng
