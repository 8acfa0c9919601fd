// The engine's TCP server for the local link. It listens on m_host:m_port, accepts the movies'
// connections, reads their frames into a receive queue, writes queued outgoing frames, and reports to
// one NetWorkListener from three threads of its own:
//   network thread   waits on the watched sockets (until one has an event or it is woken), accepts,
//                    reads, removes and closes connections; raises onConnect and onDisconnect
//   dispatch thread  waits for received packets for as long as the listener's timerWaitMs() allows;
//                    raises onRecv (then onTimer) per packet, all that were queued together inside
//                    one onRecvBatch, and onTimer whenever the wait runs out
//   sender thread    waits for queued packets; writes each frame, then raises onSend
// None of them wakes while there is nothing to do, except the dispatch thread for its timer. Each is
// named for the system's tools: "zd-network", "zd-dispatch", "zd-sender".
//
// The receive queue is handed over in batches: the network thread queues every whole frame of one read
// under one lock and wakes the dispatch thread only when it is waiting; the dispatch thread takes the
// whole queue under that lock and dispatches it without holding it, so reading goes on meanwhile. When
// kMaxQueuedBytes are queued the network thread stops reading until the dispatch thread is down to
// kResumeQueuedBytes (the peers then wait in TCP's flow control). A queued frame is not copied: it stays
// in its connection's frame buffer, which the queue holds (with the connection) until the frame's batch
// is dispatched, and the dispatch thread shows each frame to onRecv in one packet of its own.
//
// A dispatch thread that slept for its batch (a quiet link) keeps to the CPU the network thread last
// woke on, so the next hand-over wakes it on a CPU that is awake already; one that finds its batch
// waiting (a busy link), or was woken late on its CPU, may use every CPU again (DispatchPlacement).
//
// Locks, outermost first: whatever the listener takes, then a connection's own write lock (held while
// a frame is written to it and while its descriptor is released), then m_setLock (held only while the
// watched set is read or changed, never during a listener call). m_recvLock and m_sendLock only guard
// their queues and are never held while a frame is read or written or a listener is called, so the
// listener may call send() from any callback. The members each lock guards are marked GUARDED_BY, so
// clang checks them.
//
// Threads: construction, start(), stop() and destruction on the host's thread (never from a listener
// callback: stop() waits for the threads). send(), closeSocket(), socketCount(), heardFrom(), boundPort()
// and queuedBytes() are safe from any thread. addSelectSocket, delSelectSocket and readPacket belong to the
// network thread (delSelectSocket called elsewhere does what closeSocket does). Each thread's own
// methods check at their entry that they run on it (ThreadAffinity; before start() and after stop() the
// host's thread may call them); a wrong caller ends the process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BoundedSemaphore.h"
#include "CActiveSocket.h"
#include "CWinCriticalLock.h"
#include "CondVar.h"
#include "Mutex.h"
#include "PacketRef.h"
#include "SocketLibrary.h"
#include "ThreadCache.h"
#include "ThreadAffinity.h"
#include "ThreadAnnotations.h"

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
    // What a read of a connection found.
    enum class ReadResult {
        Open,           // everything ready was read (or the per-event bound reached); the connection stays
        Closed,         // the peer has closed or the socket failed (or `sock` is not a watched connection)
        InvalidLength,  // a frame longer than 10240 bytes (kInvalidLength): the caller drops the connection
    };
    // Network thread: reads what `sock` has ready (bounded per call) and queues every whole frame, in
    // order; with InvalidLength the frames before the bad one are queued.
    ReadResult readPacket(int sock);

    // Watched sockets, the listening one included.
    int socketCount() const;
    // Whether any byte has come from the watched connection `sock` (a whole frame or not); false for a
    // socket that is not a watched connection. Safe from any thread.
    bool heardFrom(int sock) const;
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

    // Thread bodies; each binds its ThreadAffinity first.
    void networkThread();
    void dispatchThread();
    void senderThread();
    // Network thread.
    void networkPass();
    void acceptOne();
    ReadResult readFrom(const std::shared_ptr<Connection>& connection);
    ReadResult queueFrames(const std::shared_ptr<Connection>& connection);  // Open or InvalidLength
    void handOver();
    void waitForRoom();
    void closeDropped();
    // Traces `error` and drops the connection.
    void dropAfterError(int sock, std::string_view error);
    // Dispatch thread.
    std::chrono::milliseconds timerWait();
    void dispatchBatch(std::vector<Received>& batch, ZDPacketImpl& packet);
    void released(std::size_t bytes);
    // Sender thread.
    void writeFrame(const PacketRef& packet);
    // Any thread.
    bool watchConnection(std::unique_ptr<CActiveSocket> socket);
    void wakeWaiters();
    void closeConnection(Connection& connection);
    void reportDisconnect(int sock);
    void closeEverything();
    std::shared_ptr<Connection> findConnection(int sock) const;
    std::shared_ptr<Connection> removeConnection(int sock) REQUIRES(m_setLock);
    template <typename Call>
    void notify(Call&& call);

    std::atomic<bool> m_running{false};
    bool m_started = false;  // host's thread only
    SocketLibrary m_socketLibrary;  // before every socket of the bridge, and gone after them
    CActiveServerSocket m_serverSocket;
    std::unique_ptr<SocketPoller> m_pPoller;
    ThreadAffinity m_networkAffinity;
    ThreadAffinity m_dispatchAffinity;
    ThreadAffinity m_senderAffinity;

    mutable CWinCriticalLock m_setLock;
    bool m_listening GUARDED_BY(m_setLock) = false;
    // Watched connections.
    std::vector<std::shared_ptr<Connection>> m_sockets GUARDED_BY(m_setLock);
    // Closed by closeSocket, descriptor still held until the network thread's next pass.
    std::vector<std::shared_ptr<Connection>> m_dropped GUARDED_BY(m_setLock);

    CWinCriticalLock m_sendLock;
    std::deque<PacketRef> m_sendQueue GUARDED_BY(m_sendLock);
    BoundedSemaphore m_sendSignal{0, kSignalMaximum};

    Mutex m_recvLock;
    std::vector<Received> m_recvQueue GUARDED_BY(m_recvLock);  // first in first out
    // The frame buffers and connections the queued frames lie in and came from.
    std::vector<std::shared_ptr<const void>> m_recvKept GUARDED_BY(m_recvLock);
    bool m_dispatchWaiting GUARDED_BY(m_recvLock) = false;     // the dispatch thread waits on m_recvSignal
    // When the network thread last handed frames over to a waiting dispatch thread (DispatchPlacement).
    std::chrono::steady_clock::time_point m_wokenAt GUARDED_BY(m_recvLock);
    CondVar m_recvSignal;                                      // something queued, or stopping
    CondVar m_roomSignal;  // the dispatch thread is down to kResumeQueuedBytes, or stopping
    // Set under m_recvLock, read without it: the network thread waits on m_roomSignal.
    std::atomic<bool> m_networkWaiting{false};
    std::atomic<std::size_t> m_queuedBytes{0};  // received, not yet dispatched
    // The CPU the network thread last woke on (-1: not yet); written by it, read by the dispatch thread.
    std::atomic<int> m_networkCpu{-1};
    // Network thread only: the frames of the current read, not yet handed over, and their bytes.
    std::vector<Received> m_readBatch;
    std::vector<std::shared_ptr<const void>> m_readKept;
    std::size_t m_readBatchBytes = 0;
    std::vector<char> m_readBuffer;  // network thread only: where a read lands before its frames are cut

    // Each thread's cache, bound for its run and destroyed with the bridge, after the thread has ended.
    ThreadCache m_senderCache;
    ThreadCache m_networkCache;
    ThreadCache m_dispatchCache;
    std::thread m_senderThread;
    std::thread m_networkThread;
    std::thread m_dispatchThread;
};

}  // namespace ZD::Net
