#include "CActiveBridge.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "Frame.h"
#include "NetWorkListener.h"
#include "SocketPoller.h"
#include "Trace.h"

namespace ZD::Net {

namespace {

constexpr auto kDispatchWait = std::chrono::milliseconds(10);
constexpr auto kSendWait = std::chrono::milliseconds(100);
constexpr int kNetworkWaitMs = 100;
constexpr std::size_t kReadChunk = 16 * 1024;
// Bytes read from one connection per readable event, so one busy peer cannot starve the others.
constexpr std::size_t kMaxReadPerEvent = 64 * 1024;

}  // namespace

// A watched connection. `sock` and `serial` never change; `reader` is used by the network thread only;
// `socket` is read by the network thread and written to by the sender, and its descriptor is released
// only under `writeLock`, after the connection has left the watched set.
struct CActiveBridge::Connection {
    Connection(std::unique_ptr<CActiveSocket> s, std::uint64_t id) : socket(std::move(s)), sock(socket->m_socket), serial(id) {}
    std::unique_ptr<CActiveSocket> socket;
    const int sock;
    // Tells this connection from a later one that is given the same descriptor number.
    const std::uint64_t serial;
    FrameReader reader;
    // Per connection, so a peer that does not read holds up the release of no other connection.
    std::mutex writeLock;
};

struct CActiveBridge::Received {
    PacketRef packet;
    std::uint64_t serial;  // of the connection it was read from
};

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
    m_recvSignal.reset();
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
    m_recvSignal.release();
    m_pPoller->wake();
    for (std::thread* thread : {&m_senderThread, &m_networkThread, &m_dispatchThread}) {
        if (thread->joinable()) thread->join();
    }
    {
        ScopedLock guard(m_recvLock);
        m_recvQueue.clear();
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
    if (sock < 0) return false;
    if ((events & SelectAccept) != 0) {
        ScopedLock guard(m_setLock);
        if (sock != m_serverSocket.m_socket || m_listening) return false;
        m_listening = true;
        return true;
    }
    return watchConnection(std::make_unique<CActiveSocket>(sock, sockaddr_in{}));
}

bool CActiveBridge::watchConnection(std::unique_ptr<CActiveSocket> socket) {
    {
        ScopedLock guard(m_setLock);
        const int count = (m_listening ? 1 : 0) + static_cast<int>(m_sockets.size());
        if (count < kMaxWatchedSockets) {
            m_sockets.push_back(std::make_shared<Connection>(std::move(socket), m_nextSerial++));
            return true;
        }
    }
    // Not watched means nobody would ever close it or hear of it: refuse it outright.
    socket->close();
    return false;
}

void CActiveBridge::delSelectSocket(int sock) {
    if (std::this_thread::get_id() != m_networkThreadId.load()) {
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

bool CActiveBridge::readPacket(int sock) {
    std::shared_ptr<Connection> connection = findConnection(sock);
    if (!connection) return false;
    char buffer[kReadChunk];
    for (std::size_t total = 0; total < kMaxReadPerEvent;) {
        const CActiveSocket::IoResult result = connection->socket->recvSome(buffer, sizeof buffer);
        switch (result.status) {
            case CActiveSocket::IoStatus::Done:
                connection->reader.append(buffer, result.bytes);
                total += result.bytes;
                queueFrames(*connection);
                break;
            case CActiveSocket::IoStatus::WouldBlock:
                return true;
            case CActiveSocket::IoStatus::Closed:
            case CActiveSocket::IoStatus::Failed:
                return false;
        }
    }
    return true;  // more may be waiting; the next pass reads on
}

void CActiveBridge::queueFrames(Connection& connection) {
    Frame frame;
    for (;;) {
        const FrameReader::Status status = connection.reader.next(frame);
        if (status == FrameReader::Status::NeedMore) return;
        if (status == FrameReader::Status::InvalidLength) throw std::runtime_error(kInvalidLength);
        auto packet = std::make_unique<ZDPacketImpl>();
        packet->setBody(frame.body.data(), static_cast<int>(frame.body.size()));
        packet->setCode(frame.code);
        packet->setSock(connection.sock);
        {
            ScopedLock guard(m_recvLock);
            m_recvQueue.push_back(Received{PacketRef(std::move(packet)), connection.serial});
        }
        m_recvSignal.release();
    }
}

int CActiveBridge::socketCount() const {
    ScopedLock guard(m_setLock);
    return (m_listening ? 1 : 0) + static_cast<int>(m_sockets.size());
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
        m_sockets.erase(it);  // keeps the order of the others
        return connection;
    }
    return nullptr;
}

bool CActiveBridge::isWatched(int sock, std::uint64_t serial) const {
    ScopedLock guard(m_setLock);
    for (const auto& connection : m_sockets) {
        if (connection->sock == sock) return connection->serial == serial;
    }
    return false;
}

void CActiveBridge::closeConnection(Connection& connection) {
    std::lock_guard<std::mutex> guard(connection.writeLock);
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
    m_networkThreadId = std::this_thread::get_id();
    while (m_running) {
        closeDropped();
        networkPass();
    }
}

void CActiveBridge::closeDropped() {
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

    for (const SocketPoller::Ready& ready : m_pPoller->wait(watches, kNetworkWaitMs)) {
        if (!m_running) return;
        if (ready.index < firstConnection) {
            if (ready.readable) acceptOne();
            continue;
        }
        const Connection& connection = *snapshot[ready.index - firstConnection];
        const int sock = connection.sock;
        // Closed by another thread since the snapshot: closeDropped releases it.
        if (!isWatched(sock, connection.serial)) continue;
        if (ready.readable) {
            try {
                if (readPacket(sock)) continue;
            } catch (const std::exception& e) {
                ZDEng::trace(std::string(e.what()) + "\r\n");
                delSelectSocket(sock);
                continue;
            }
        } else if (!ready.hangup) {
            continue;
        }
        ZDEng::trace("delSelectSocket \r\n");
        delSelectSocket(sock);
    }
}

void CActiveBridge::acceptOne() {
    if (socketCount() >= kMaxWatchedSockets) return;
    std::unique_ptr<CActiveSocket> socket = m_serverSocket.acceptPeer();
    if (!socket) return;
    const int sock = socket->m_socket;
    if (!watchConnection(std::move(socket))) return;
    notify([sock](NetWorkListener& listener) { listener.onConnect(sock); });
}

void CActiveBridge::dispatchThread() {
    while (m_running) {
        if (!m_recvSignal.tryAcquireFor(kDispatchWait)) {
            if (m_running) notify([](NetWorkListener& listener) { listener.onTimer(); });
            continue;
        }
        ScopedLock guard(m_recvLock);
        while (m_running && !m_recvQueue.empty()) {
            Received received = std::move(m_recvQueue.front());
            m_recvQueue.pop_front();
            ZDPacket* packet = received.packet.get();
            const int sock = packet->getSock();
            // A packet of a connection that has gone is dropped: its robot is gone too, and its
            // descriptor number may already belong to a newer connection.
            if (!isWatched(sock, received.serial)) continue;
            notify([sock, packet](NetWorkListener& listener) { listener.onRecv(sock, packet); });
            notify([](NetWorkListener& listener) { listener.onTimer(); });
        }
    }
}

void CActiveBridge::senderThread() {
    while (m_running) {
        if (!m_sendSignal.tryAcquireFor(kSendWait)) continue;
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
            } catch (const std::exception&) {
                // a failed write ends that frame only
            }
            ZDPacket* raw = packet.get();
            const int sock = raw->getSock();
            notify([sock, raw](NetWorkListener& listener) { listener.onSend(sock, raw); });
        }
    }
}

void CActiveBridge::writeFrame(const PacketRef& packet) {
    const int sock = packet->getSock();
    const std::string frame = encodeFrame(packet->getCode(), packet->getBody());
    const std::shared_ptr<Connection> connection = findConnection(sock);
    if (!connection) return;
    const std::uint64_t serial = connection->serial;
    // The connection's write lock keeps its descriptor from being released mid-frame, and the check
    // under it that the connection is still watched means the descriptor is still this connection's,
    // so the bytes never reach a newer connection that was given the same number.
    std::lock_guard<std::mutex> guard(connection->writeLock);
    if (!isWatched(sock, serial)) return;
    connection->socket->sendAll(frame.data(), frame.size(),
                                [this, sock, serial] { return m_running && isWatched(sock, serial); });
}

}  // namespace ZD::Net
