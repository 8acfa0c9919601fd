#include "ZDNetWorkListener.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Clock.h"
#include "ZDEngine.h"
#include "LinkGate.h"
#include "ZDEngineImpl.h"
#include "net/ThreadCache.h"
#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "task/PacketCodes.h"

namespace ZDEng {

namespace {

// Sends the prefix and the packet's body as one debug line. Only the ready handshake can carry the link
// secret, which is masked (debug lines reach the host, which may write them anywhere): its line is built
// in the calling thread's text buffer when it has one (so it keeps its capacity from one packet to the
// next). Any other packet's line is written in place before its body when the packet keeps room for it
// (the received ones), so no body is copied for a line the host may never read.
// Inside the engine lock, which the caller holds already (the line names the socket's robot).
void debugPacket(ZDEngineImpl& impl, int sock, std::string_view prefix, ZD::Net::ZDPacket& packet)
    REQUIRES(ZDEngineImpl::engineLock()) {
    const int robotId = ZDEngineImpl::robotIdOf(sock);
    if (packet.getCode() != CODE_READY) {
        if (const char* line = packet.prefixedBody(prefix)) {
            impl.debug(robotId, line);
            return;
        }
    }
    std::string own;
    ZD::Net::ThreadCache* cache = ZD::Net::ThreadCache::current();
    std::string& line = cache ? cache->text() : own;
    line.assign(prefix).append(packet.bodyView());
    if (packet.getCode() == CODE_READY) maskLinkSecret(line, prefix.size());
    impl.debug(robotId, line.c_str());
}

}  // namespace

ZDNetWorkListener::ZDNetWorkListener(ZDEngine* engine) : m_pEngine(engine) {}

ZDNetWorkListener::~ZDNetWorkListener() = default;

void ZDNetWorkListener::onConnect(int sock) {
    ScopedLock hold(m_lock);
    ZDEngineImpl& impl = ZDEngineImpl::of(*m_pEngine);
    // The time first: a host that hears of the connection may act on the clock at once, and the
    // connection's deadlines count from before its debug line.
    const std::int32_t openedAt = impl.linkOpened(sock);
    impl.debugBySock(sock, "recv a connection");
    impl.makeRoom(openedAt);
    m_pEngine->addRobot(sock);
}

void ZDNetWorkListener::onRecv(int sock, ZD::Net::ZDPacket* packet) {
    // m_lock by the name the engine's code knows it by, so the debug line and the dispatch need no take
    // of their own (within a batch this one is a re-entry).
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (!packet) return;
    ZDEngineImpl& impl = ZDEngineImpl::of(*m_pEngine);
    debugPacket(impl, sock, "recv from network : ", *packet);
    impl.dispatch(*packet);
}

void ZDNetWorkListener::onRecvBatch(const std::function<void()>& dispatch) {
    {
        ScopedLock hold(m_lock);
        // Cleared however the batch ends, or no timer call would ever pass again.
        struct InBatch {
            bool& flag;
            explicit InBatch(bool& f) : flag(f) { flag = true; }
            ~InBatch() { flag = false; }
        } inBatch(m_inBatch);
        m_timerDue = false;
        dispatch();
    }
    if (m_timerDue) {
        m_timerDue = false;
        onTimer();
    }
}

void ZDNetWorkListener::onSend(int sock, ZD::Net::ZDPacket* packet) {
    ScopedLock hold(ZDEngineImpl::engineLock());
    if (!packet) return;
    debugPacket(ZDEngineImpl::of(*m_pEngine), sock, "send to network : ", *packet);
}

void ZDNetWorkListener::onDisconnect(int sock) {
    ScopedLock hold(m_lock);
    ZDEngineImpl& impl = ZDEngineImpl::of(*m_pEngine);
    impl.debugBySock(sock, "disconnect");
    impl.linkClosed(sock);
    m_pEngine->delRobot(sock);
}

void ZDNetWorkListener::onTimer() {
    if (m_inBatch) {
        m_timerDue = true;
        return;
    }
    const std::uint32_t now = norr::tickCount();
    if (m_lastTime == 0) {
        m_lastTime = now;
        return;
    }
    if (static_cast<std::int32_t>(now - m_lastTime) < m_interval) return;
    m_lastTime = now;
    ScopedLock hold(m_lock);
    // Paused or not: a stranger's place on the link is freed on time either way, and a full link makes
    // room as soon as a stranger's grace is over.
    ZDEngineImpl& impl = ZDEngineImpl::of(*m_pEngine);
    impl.closeOverdueStrangers(static_cast<std::int32_t>(now));
    impl.makeRoom(static_cast<std::int32_t>(now));
    m_pEngine->loop();
    impl.debugBySock(0, "onTimer finish");
}

int ZDNetWorkListener::timerWaitMs() {
    // The first call only records the time. 1, not 0: a clock that reads 0 leaves the record looking
    // unset, and must not make the dispatch thread spin.
    if (m_lastTime == 0) return 1;
    const std::int64_t left = std::int64_t{m_interval} - norr::elapsedSince(m_lastTime);
    // A clock behind the last pass (only a test's) waits one interval and asks again.
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, m_interval));
}

}  // namespace ZDEng
