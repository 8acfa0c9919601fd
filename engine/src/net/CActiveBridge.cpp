#include "CActiveBridge.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <system_error>
#include <utility>

#include "DispatchPlacement.h"
#include "Frame.h"
#include "NetWorkListener.h"
#include "SocketPoller.h"
#include "ThreadName.h"
#include "Trace.h"

namespace ZD::Net {

namespace {

// The network thread sleeps until a socket has an event or it is woken (closeSocket, stop).
constexpr int kNetworkWaitMs = -1;
// One read takes what a busy peer has queued at once. A connection's frame buffer holds at most one
// read plus a frame in progress.
constexpr std::size_t kReadChunk = 64 * 1024;
// Bytes read from one connection per readable event, so one busy peer cannot starve the others.
constexpr std::size_t kMaxReadPerEvent = 64 * 1024;

}  // namespace

// A watched connection. `sock` never changes; `reader` is used by the network thread only; `socket` is
// read by the network thread and written to by the sender, and its descriptor is released only under
// `writeLock`, after the connection has left the watched set. `watched` is cleared under m_setLock when
// it leaves the set and read anywhere: it tells this connection from a later one that is given the same
// descriptor number.
struct CActiveBridge::Connection {
    explicit Connection(std::unique_ptr<CActiveSocket> s) : socket(std::move(s)), sock(socket->m_socket) {}
    std::unique_ptr<CActiveSocket> socket;
    const int sock;
    std::atomic<bool> watched{true};
    std::atomic<bool> heard{false};  // a byte has come from the peer; set by the network thread
    FrameReader reader;
    // Per connection, so a peer that does not read holds up the release of no other connection.
    Mutex writeLock;
};

// A frame on its way to the dispatch thread, as it lies in its connection's frame buffer: the buffer
// and the connection are held, once for all the frames of one read, in the queue's `kept`.
struct CActiveBridge::Received {
    const Connection* from;  // the connection it was read from
    int code;
    std::string_view body;
    std::size_t bytes;       // its frame's size, header included
};

namespace {

// Moves everything in `from` to the end of `to` and leaves `from` empty; into an empty `to` it only
// swaps, so the two vectors keep trading their capacity instead of allocating.
template <class T>
void moveAll(std::vector<T>& from, std::vector<T>& to) {
    if (to.empty()) {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

}  // namespace

CActiveBridge::CActiveBridge() : CActiveBridge(makePollSocketPoller()) {}

CActiveBridge::CActiveBridge(std::unique_ptr<SocketPoller> poller) : m_pPoller(std::move(poller)) {}

CActiveBridge::~CActiveBridge() {
    stop();
    closeEverything();
}

int CActiveBridge::start() {
    if (m_started) return -1;
    if (m_serverSocket.listenOn(m_host, m_port) != 0) return -3;
    addSelectSocket(m_serverSocket.m_socket, SelectAccept | SelectClose);
    m_sendSignal.reset();
    m_started = true;
    m_running = true;
    try {
        m_senderThread = std::thread(&CActiveBridge::senderThread, this);
        m_networkThread = std::thread(&CActiveBridge::networkThread, this);
        m_dispatchThread = std::thread(&CActiveBridge::dispatchThread, this);
    } catch (const std::system_error&) {
        stop();
        return -4;
    }
    return 0;
}

void CActiveBridge::stop() {
    m_running = false;
    m_sendSignal.release();
    wakeWaiters();
    m_pPoller->wake();
    for (std::thread* thread : {&m_senderThread, &m_networkThread, &m_dispatchThread}) {
        if (thread->joinable()) thread->join();
    }
    {
        MutexLock guard(m_recvLock);
        m_recvQueue.clear();
        m_recvKept.clear();
        m_readBatch.clear();
        m_readKept.clear();
        m_readBatchBytes = 0;
        m_queuedBytes = 0;
    }
    {
        ScopedLock guard(m_sendLock);
        m_sendQueue.clear();
    }
    closeEverything();
}

void CActiveBridge::closeEverything() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        ScopedLock guard(m_setLock);
        open.swap(m_sockets);
        for (const auto& connection : open) connection->watched = false;
        open.insert(open.end(), m_dropped.begin(), m_dropped.end());
        m_dropped.clear();
        m_listening = false;
        m_serverSocket.close();
    }
    for (const auto& connection : open) closeConnection(*connection);
}

void CActiveBridge::send(int sock, int code, const char* data, int len) {
    if (data == nullptr || len <= 0 || !m_running) return;
    auto packet = std::make_unique<ZDPacketImpl>();
    packet->setSock(sock);
    packet->setCode(code);
    packet->setBody(data, len);
    {
        ScopedLock guard(m_sendLock);
        m_sendQueue.emplace_back(std::move(packet));
    }
    m_sendSignal.release();
}

void CActiveBridge::closeSocket(int sock) {
    {
        ScopedLock guard(m_setLock);
        std::shared_ptr<Connection> connection = removeConnection(sock);
        if (!connection) return;
        connection->socket->shutdownBoth();
        m_dropped.push_back(std::move(connection));
    }
    m_pPoller->wake();
}

bool CActiveBridge::addSelectSocket(int sock, int events) {
    m_networkAffinity.check("CActiveBridge::addSelectSocket");
    if (sock < 0) return false;
    if ((events & SelectAccept) != 0) {
        ScopedLock guard(m_setLock);
        if (sock != m_serverSocket.m_socket || m_listening) return false;
        m_listening = true;
        return true;
    }
    return watchConnection(std::make_unique<CActiveSocket>(sock, Ipv4Address{}));
}

bool CActiveBridge::watchConnection(std::unique_ptr<CActiveSocket> socket) {
    {
        ScopedLock guard(m_setLock);
        const int count = (m_listening ? 1 : 0) + static_cast<int>(m_sockets.size());
        if (count < kMaxWatchedSockets) {
            m_sockets.push_back(std::make_shared<Connection>(std::move(socket)));
            return true;
        }
    }
    // Not watched means nobody would ever close it or hear of it: refuse it outright.
    socket->close();
    return false;
}

void CActiveBridge::delSelectSocket(int sock) {
    if (!m_networkAffinity.isCurrentThread()) {
        closeSocket(sock);
        return;
    }
    std::shared_ptr<Connection> connection;
    {
        ScopedLock guard(m_setLock);
        connection = removeConnection(sock);
    }
    if (!connection) return;  // already gone: it was reported when it went
    closeConnection(*connection);
    reportDisconnect(sock);
}

CActiveBridge::ReadResult CActiveBridge::readPacket(int sock) {
    m_networkAffinity.check("CActiveBridge::readPacket");
    const std::shared_ptr<Connection> connection = findConnection(sock);
    return connection ? readFrom(connection) : ReadResult::Closed;
}

CActiveBridge::ReadResult CActiveBridge::readFrom(const std::shared_ptr<Connection>& connection) {
    m_networkAffinity.check("CActiveBridge::readFrom");
    if (m_readBuffer.size() < kReadChunk) m_readBuffer.resize(kReadChunk);
    char* const buffer = m_readBuffer.data();
    for (std::size_t total = 0; total < kMaxReadPerEvent && m_running;) {
        const CActiveSocket::IoResult result = connection->socket->recvSome(buffer, kReadChunk);
        switch (result.status) {
            case CActiveSocket::IoStatus::Done:
                connection->heard.store(true, std::memory_order_relaxed);
                connection->reader.append(buffer, result.bytes);
                total += result.bytes;
                if (queueFrames(connection) == ReadResult::InvalidLength) return ReadResult::InvalidLength;
                // A read that did not fill the buffer took all there was: another would only find
                // nothing (or the peer's close, which the poller reports on the next pass).
                if (result.bytes < kReadChunk) return ReadResult::Open;
                break;
            case CActiveSocket::IoStatus::WouldBlock:
                return ReadResult::Open;
            case CActiveSocket::IoStatus::Closed:
            case CActiveSocket::IoStatus::Failed:
                return ReadResult::Closed;
        }
    }
    return ReadResult::Open;  // more may be waiting; the next pass reads on
}

CActiveBridge::ReadResult CActiveBridge::queueFrames(const std::shared_ptr<Connection>& connection) {
    m_networkAffinity.check("CActiveBridge::queueFrames");
    FrameView frame;
    bool kept = false;
    for (;;) {
        const FrameReader::Status status = connection->reader.next(frame);
        if (status == FrameReader::Status::NeedMore) break;
        if (status == FrameReader::Status::InvalidLength) {
            handOver();  // the frames before the bad one still go
            return ReadResult::InvalidLength;
        }
        // The frames are not copied: the buffer they lie in and their connection travel with them.
        if (!kept) {
            m_readKept.push_back(connection->reader.buffer());
            m_readKept.push_back(connection);
            kept = true;
        }
        const std::size_t bytes = kFrameHeaderSize + frame.body.size();
        m_readBatch.push_back(Received{connection.get(), frame.code, frame.body, bytes});
        m_readBatchBytes += bytes;
    }
    handOver();
    return ReadResult::Open;
}

void CActiveBridge::handOver() {
    m_networkAffinity.check("CActiveBridge::handOver");
    if (m_readBatch.empty()) return;
    bool wake = false;
    {
        MutexLock guard(m_recvLock);
        moveAll(m_readBatch, m_recvQueue);
        moveAll(m_readKept, m_recvKept);
        m_queuedBytes += m_readBatchBytes;
        wake = m_dispatchWaiting;
        if (wake) m_wokenAt = std::chrono::steady_clock::now();
    }
    m_readBatchBytes = 0;
    if (wake) m_recvSignal.notifyOne();
    waitForRoom();
}

void CActiveBridge::waitForRoom() {
    m_networkAffinity.check("CActiveBridge::waitForRoom");
    if (m_queuedBytes.load() <= kMaxQueuedBytes) return;
    MutexLock guard(m_recvLock);
    m_networkWaiting = true;
    while (m_queuedBytes.load() > kResumeQueuedBytes && m_running) m_roomSignal.wait(m_recvLock);
    m_networkWaiting = false;
}

void CActiveBridge::released(std::size_t bytes) {
    m_dispatchAffinity.check("CActiveBridge::released");
    const std::size_t left = m_queuedBytes.fetch_sub(bytes) - bytes;
    // Both sides use sequentially consistent operations: either the network thread sees the new count
    // before it waits, or this sees it waiting and wakes it.
    if (left > kResumeQueuedBytes || !m_networkWaiting.load()) return;
    { MutexLock guard(m_recvLock); }
    m_roomSignal.notifyOne();
}

void CActiveBridge::wakeWaiters() {
    // Taking the lock orders the change of m_running before any waiter's next check of it.
    { MutexLock guard(m_recvLock); }
    m_recvSignal.notifyAll();
    m_roomSignal.notifyAll();
}

int CActiveBridge::socketCount() const {
    ScopedLock guard(m_setLock);
    return (m_listening ? 1 : 0) + static_cast<int>(m_sockets.size());
}

bool CActiveBridge::heardFrom(int sock) const {
    const std::shared_ptr<Connection> connection = findConnection(sock);
    return connection && connection->heard.load(std::memory_order_relaxed);
}

int CActiveBridge::boundPort() const {
    ScopedLock guard(m_setLock);
    return m_serverSocket.boundPort();
}

std::shared_ptr<CActiveBridge::Connection> CActiveBridge::findConnection(int sock) const {
    ScopedLock guard(m_setLock);
    for (const auto& connection : m_sockets) {
        if (connection->sock == sock) return connection;
    }
    return nullptr;
}

std::shared_ptr<CActiveBridge::Connection> CActiveBridge::removeConnection(int sock) {
    for (auto it = m_sockets.begin(); it != m_sockets.end(); ++it) {
        if ((*it)->sock != sock) continue;
        std::shared_ptr<Connection> connection = *it;
        connection->watched = false;
        m_sockets.erase(it);  // keeps the order of the others
        return connection;
    }
    return nullptr;
}

void CActiveBridge::closeConnection(Connection& connection) {
    MutexLock guard(connection.writeLock);
    connection.socket->close();
}

template <typename Call>
void CActiveBridge::notify(Call&& call) {
    if (m_pListener == nullptr) return;
    // An exception must not end a bridge thread (that would end the process); the listener owns its
    // own error handling, so what escapes it is only noted.
    try {
        call(*m_pListener);
    } catch (const std::exception& e) {
        ZDEng::trace(std::string("listener threw: ") + e.what() + "\r\n");
    } catch (...) {
        ZDEng::trace("listener threw\r\n");
    }
}

void CActiveBridge::reportDisconnect(int sock) {
    notify([sock](NetWorkListener& listener) { listener.onDisconnect(sock); });
}

void CActiveBridge::networkThread() {
    sys::nameThisThread("zd-network");
    m_networkAffinity.bindToCurrentThread();
    ThreadCache::Binding cache(m_networkCache);
    while (m_running) {
        closeDropped();
        networkPass();
    }
    m_networkAffinity.unbind();
}

void CActiveBridge::closeDropped() {
    m_networkAffinity.check("CActiveBridge::closeDropped");
    std::vector<std::shared_ptr<Connection>> dropped;
    {
        ScopedLock guard(m_setLock);
        dropped.swap(m_dropped);
    }
    for (const auto& connection : dropped) {
        closeConnection(*connection);
        reportDisconnect(connection->sock);
    }
}

void CActiveBridge::networkPass() {
    m_networkAffinity.check("CActiveBridge::networkPass");
    std::vector<std::shared_ptr<Connection>> snapshot;
    bool listening = false;
    int count = 0;
    {
        ScopedLock guard(m_setLock);
        snapshot = m_sockets;
        listening = m_listening;
        count = (listening ? 1 : 0) + static_cast<int>(snapshot.size());
    }
    std::vector<SocketPoller::Watch> watches;
    watches.reserve(snapshot.size() + 1);
    // With a full set, pending connections wait in the backlog; the listening socket then stays
    // readable, so it is not asked for readability until a place is free.
    if (listening) watches.push_back({m_serverSocket.m_socket, count < kMaxWatchedSockets});
    for (const auto& connection : snapshot) watches.push_back({connection->sock, true});
    const std::size_t firstConnection = listening ? 1 : 0;

    const std::vector<SocketPoller::Ready> readyList = m_pPoller->wait(watches, kNetworkWaitMs);
    m_networkCpu.store(sys::currentCpu(), std::memory_order_relaxed);
    for (const SocketPoller::Ready& ready : readyList) {
        if (!m_running) return;
        if (ready.index < firstConnection) {
            if (ready.readable) acceptOne();
            continue;
        }
        const std::shared_ptr<Connection>& connection = snapshot[ready.index - firstConnection];
        const int sock = connection->sock;
        // Closed by another thread since the snapshot: closeDropped releases it.
        if (!connection->watched) continue;
        if (ready.readable) {
            ReadResult read = ReadResult::Open;
            try {
                read = readFrom(connection);
            } catch (const std::exception& e) {
                // Only running out of memory gets here: that connection goes, the others stay.
                dropAfterError(sock, e.what());
                continue;
            }
            if (read == ReadResult::Open) continue;
            if (read == ReadResult::InvalidLength) {
                dropAfterError(sock, kInvalidLength);
                continue;
            }
        } else if (!ready.hangup) {
            continue;
        }
        ZDEng::trace("delSelectSocket \r\n");
        delSelectSocket(sock);
    }
}

void CActiveBridge::dropAfterError(int sock, std::string_view error) {
    m_networkAffinity.check("CActiveBridge::dropAfterError");
    ZDEng::trace(std::string(error) + "\r\n");
    delSelectSocket(sock);
}

void CActiveBridge::acceptOne() {
    m_networkAffinity.check("CActiveBridge::acceptOne");
    if (socketCount() >= kMaxWatchedSockets) return;
    std::unique_ptr<CActiveSocket> socket = m_serverSocket.acceptPeer();
    if (!socket) return;
    const int sock = socket->m_socket;
    if (!watchConnection(std::move(socket))) return;
    notify([sock](NetWorkListener& listener) { listener.onConnect(sock); });
}

std::chrono::milliseconds CActiveBridge::timerWait() {
    m_dispatchAffinity.check("CActiveBridge::timerWait");
    // Without a listener nobody hears the timer: wait for packets or stop() only.
    if (m_pListener == nullptr) return std::chrono::hours(24);
    return std::chrono::milliseconds(std::max(m_pListener->timerWaitMs(), 0));
}

void CActiveBridge::dispatchThread() {
    sys::nameThisThread("zd-dispatch");
    m_dispatchAffinity.bindToCurrentThread();
    ThreadCache::Binding cache(m_dispatchCache);
    DispatchPlacement placement;
    std::vector<Received> batch;  // what the last wake took from the queue; its capacity is reused
    std::vector<std::shared_ptr<const void>> kept;  // what holds the batch's frames
    ZDPacketImpl packet;  // every frame's packet in turn, so dispatching one allocates nothing
    while (m_running) {
        const auto waitFrom = std::chrono::steady_clock::now();
        const auto deadline = waitFrom + timerWait();
        bool waited = false;
        std::chrono::steady_clock::time_point wokenAt;
        {
            MutexLock guard(m_recvLock);
            m_dispatchWaiting = true;
            while (m_recvQueue.empty() && m_running) {
                waited = true;
                if (!m_recvSignal.waitUntil(m_recvLock, deadline)) break;
            }
            m_dispatchWaiting = false;
            wokenAt = m_wokenAt;
            if (!m_recvQueue.empty()) {
                batch.swap(m_recvQueue);
                kept.swap(m_recvKept);
            }
        }
        if (batch.empty()) {
            if (m_running) notify([](NetWorkListener& listener) { listener.onTimer(); });
            continue;
        }
        placement.tookBatch(std::chrono::steady_clock::now(), waitFrom, waited, wokenAt,
                            m_networkCpu.load(std::memory_order_relaxed));
        dispatchBatch(batch, packet);
        kept.clear();
    }
    m_dispatchAffinity.unbind();
}

void CActiveBridge::dispatchBatch(std::vector<Received>& batch, ZDPacketImpl& packet) {
    m_dispatchAffinity.check("CActiveBridge::dispatchBatch");
    const auto dispatchAll = [&] {
        ZDPacket* const shown = &packet;
        for (const Received& received : batch) {
            if (!m_running) break;
            const int sock = received.from->sock;
            // A packet of a connection that has gone is dropped: its robot is gone too, and its
            // descriptor number may already belong to a newer connection.
            if (received.from->watched) {
                packet.receive(received.code, sock, received.body);
                notify([sock, shown](NetWorkListener& listener) { listener.onRecv(sock, shown); });
                notify([](NetWorkListener& listener) { listener.onTimer(); });
            }
            released(received.bytes);
        }
        packet.receive(-1, -1, {});  // shows no frame once its buffer may go
    };
    bool ran = false;
    notify([&](NetWorkListener& listener) {
        listener.onRecvBatch([&] {
            ran = true;
            dispatchAll();
        });
    });
    if (!ran) dispatchAll();  // no listener, or one that did not run the batch: the packets still go
    batch.clear();
}

void CActiveBridge::senderThread() {
    sys::nameThisThread("zd-sender");
    m_senderAffinity.bindToCurrentThread();
    ThreadCache::Binding cache(m_senderCache);
    while (m_running) {
        m_sendSignal.acquire();
        for (;;) {
            PacketRef packet;
            {
                ScopedLock guard(m_sendLock);
                if (!m_running || m_sendQueue.empty()) break;
                packet = std::move(m_sendQueue.front());
                m_sendQueue.pop_front();
            }
            try {
                writeFrame(packet);
            } catch (const std::exception& e) {
                // Only running out of memory or threads gets here; it ends that frame only.
                ZDEng::trace(std::string("write failed: ") + e.what() + "\r\n");
            }
            ZDPacket* raw = packet.get();
            const int sock = raw->getSock();
            notify([sock, raw](NetWorkListener& listener) { listener.onSend(sock, raw); });
        }
    }
    m_senderAffinity.unbind();
}

void CActiveBridge::writeFrame(const PacketRef& packet) {
    m_senderAffinity.check("CActiveBridge::writeFrame");
    const int sock = packet->getSock();
    const std::string frame = encodeFrame(packet->getCode(), packet->getBody());
    const std::shared_ptr<Connection> connection = findConnection(sock);
    if (!connection) return;
    // The connection's write lock keeps its descriptor from being released mid-frame, and the check
    // under it that the connection is still watched means the descriptor is still this connection's,
    // so the bytes never reach a newer connection that was given the same number.
    MutexLock guard(connection->writeLock);
    if (!connection->watched) return;
    connection->socket->sendAll(frame.data(), frame.size(),
                                [this, &connection] { return m_running && connection->watched; });
}

}  // namespace ZD::Net
