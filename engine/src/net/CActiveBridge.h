// The engine's TCP server for the local link. It listens on m_host:m_port, accepts the movies'
// connections, reads their frames into a receive queue, writes queued outgoing frames, and reports to
// one NetWorkListener from three threads of its own:
//   network thread   waits on the watched sockets (until one has an event or it is woken), accepts,
//                    reads, removes and closes connections; raises onConnect and onDisconnect
//   dispatch thread  waits for received packets for as long as the listener's timerWaitMs() allows;
//                    raises onRecv (then onTimer) per packet, and onTimer whenever the wait runs out
//   sender thread    waits for queued packets; writes each frame, then raises onSend
// None of them wakes while there is nothing to do, except the dispatch thread for its timer.
//
// The receive queue is handed over in batches: the network thread queues every whole frame of one read
// under one lock and wakes the dispatch thread only when it is waiting; the dispatch thread takes the
// whole queue under that lock and dispatches it without holding it, so reading goes on meanwhile. When
// kMaxQueuedBytes are queued the network thread stops reading until the dispatch thread is down to
// kResumeQueuedBytes (the peers then wait in TCP's flow control).
//
// Locks, outermost first: whatever the listener takes, then a connection's own write lock (held while
// a frame is written to it and while its descriptor is released), then m_setLock (held only while the
// watched set is read or changed, never during a listener call). m_recvLock and m_sendLock only guard
// their queues and are never held while a frame is read or written or a listener is called, so the
// listener may call send() from any callback.
//
// Threads: construction, start(), stop() and destruction on the host's thread (never from a listener
// callback: stop() waits for the threads). send(), closeSocket(), socketCount(), boundPort() and
// queuedBytes() are safe from any thread. addSelectSocket, delSelectSocket and readPacket belong to the
// network thread (delSelectSocket called elsewhere does what closeSocket does).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoundedSemaphore.h"
#include "CActiveSocket.h"
#include "CWinCriticalLock.h"
#include "PacketRef.h"

namespace ZD::Net {

class NetWorkListener;
class SocketPoller;

// Event kinds a watched socket is registered for (addSelectSocket).
enum SelectEvents {
    SelectAccept = 1,
    SelectRead = 2,
    SelectClose = 4,
};

class CActiveBridge {
public:
    static constexpr int kDefaultPort = 10000;
    static constexpr int kMaxWatchedSockets = 100;  // the listening socket and up to 99 connections
    static constexpr int kSignalMaximum = 100;
    // Frame bytes (headers and bodies) received and not yet dispatched: above the maximum the network
    // thread reads nothing more until the dispatch thread is down to the resume mark.
    static constexpr std::size_t kMaxQueuedBytes = 256 * 1024;
    static constexpr std::size_t kResumeQueuedBytes = 128 * 1024;

    CActiveBridge();
    // With another wait back end (tests).
    explicit CActiveBridge(std::unique_ptr<SocketPoller> poller);
    // stop(), then closes whatever is still open.
    ~CActiveBridge();
    CActiveBridge(const CActiveBridge&) = delete;
    CActiveBridge& operator=(const CActiveBridge&) = delete;

    // Listens and starts the sender, network and dispatch threads, in that order. 0 on success;
    // -3 when listening on m_host:m_port fails (nothing else is started, start() may be tried again);
    // -4 when a thread cannot be started; -1 when the bridge was started before (it is not restarted).
    int start();
    // Ends the three threads (waiting for them), drops the packets still queued and closes every
    // connection and the listening socket. No listener operation is raised once it returns; connections
    // still open then get no onDisconnect. Harmless when not running.
    void stop();
    // Queues a frame with that code and the `len` bytes at `data` for `sock`; nothing if `data` is null
    // or `len` is not positive. Only connections still watched are written to.
    void send(int sock, int code, const char* data, int len);

    // Closes a connection at once (the engine's delRobotById): before this returns, `sock` has left the
    // watched set, its peer sees the close, nothing more is read from it and its packets still queued
    // are dropped (an onRecv already past that check may still be on its way; the listener's own lock
    // orders it after the caller). The descriptor is released by the network thread at the start of its
    // next pass (it is woken at once), which then raises onDisconnect(sock) there, as for every
    // connection: exactly once, and before the number can be given to a new connection. A caller that
    // has already forgotten the socket just meets a socket it no longer knows. Does nothing for a socket
    // that is not a watched connection (the listening socket included). Safe from any thread, listener
    // callbacks and the engine lock included: it takes only m_setLock.
    void closeSocket(int sock);

    // Network thread: adds a socket to the watched set for `events` (SelectEvents); false when the set
    // is full or the socket is not valid.
    bool addSelectSocket(int sock, int events);
    // Network thread: removes and closes the connection `sock` and raises onDisconnect(sock), only if it
    // was in the set (so never twice). From another thread it does what closeSocket does.
    void delSelectSocket(int sock);
    // Network thread: reads what `sock` has ready (bounded per call) and queues every whole frame, in
    // order. False when the peer has closed or the socket failed. Throws std::runtime_error
    // "Invalid length" for a frame longer than 10240 bytes (the caller drops the connection); the
    // frames before it are queued.
    bool readPacket(int sock);

    // Watched sockets, the listening one included.
    int socketCount() const;
    // Frame bytes received and not yet dispatched (diagnostics and tests).
    std::size_t queuedBytes() const { return m_queuedBytes.load(); }
    // The port actually listened on (after start() with m_port 0); 0 when not listening.
    int boundPort() const;

    // Set before start(); not changed while running.
    std::string m_host = "localhost";
    int m_port = kDefaultPort;
    NetWorkListener* m_pListener = nullptr;  // not owned; null drops every event

private:
    struct Connection;
    struct Received;

    void networkThread();
    void dispatchThread();
    void senderThread();
    void networkPass();
    void acceptOne();
    bool watchConnection(std::unique_ptr<CActiveSocket> socket);
    bool readFrom(const std::shared_ptr<Connection>& connection);
    void queueFrames(const std::shared_ptr<Connection>& connection);
    void handOver();
    void waitForRoom();
    std::chrono::milliseconds timerWait();
    void dispatchBatch(std::vector<Received>& batch);
    void released(std::size_t bytes);
    void wakeWaiters();
    void closeDropped();
    void closeConnection(Connection& connection);
    void reportDisconnect(int sock);
    void closeEverything();
    std::shared_ptr<Connection> findConnection(int sock) const;   // takes m_setLock
    std::shared_ptr<Connection> removeConnection(int sock);       // needs m_setLock held
    void writeFrame(const PacketRef& packet);
    template <typename Call>
    void notify(Call&& call);

    std::atomic<bool> m_running{false};
    std::atomic<std::thread::id> m_networkThreadId{};
    bool m_started = false;  // host's thread only
    CActiveServerSocket m_serverSocket;
    std::unique_ptr<SocketPoller> m_pPoller;

    mutable CWinCriticalLock m_setLock;
    bool m_listening = false;                               // guarded by m_setLock
    std::vector<std::shared_ptr<Connection>> m_sockets;     // watched connections; guarded by m_setLock
    std::vector<std::shared_ptr<Connection>> m_dropped;     // closed by closeSocket, descriptor still
                                                            // held; guarded by m_setLock

    std::deque<PacketRef> m_sendQueue;  // guarded by m_sendLock
    CWinCriticalLock m_sendLock;
    BoundedSemaphore m_sendSignal{0, kSignalMaximum};

    std::mutex m_recvLock;
    std::vector<Received> m_recvQueue;        // guarded by m_recvLock; first in first out
    bool m_dispatchWaiting = false;           // guarded by m_recvLock: the dispatch thread waits on m_recvSignal
    std::condition_variable m_recvSignal;     // something queued, or stopping
    std::condition_variable m_roomSignal;     // the dispatch thread is down to kResumeQueuedBytes, or stopping
    std::atomic<bool> m_networkWaiting{false};  // set under m_recvLock: the network thread waits on m_roomSignal
    std::atomic<std::size_t> m_queuedBytes{0};  // received, not yet dispatched
    std::vector<Received> m_readBatch;        // network thread: frames of the current read, not yet handed over
    std::size_t m_readBatchBytes = 0;         // network thread

    std::thread m_senderThread;
    std::thread m_networkThread;
    std::thread m_dispatchThread;
};

}  // namespace ZD::Net
