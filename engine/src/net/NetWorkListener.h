// The bridge's event interface. Each operation has a default body, so a listener writes only what it
// needs. Which thread raises what:
//   onConnect, onDisconnect  network thread
//   onRecv, onTimer          dispatch thread (timerWaitMs too)
//   onSend                   sender thread
// A listener call never happens with one of the bridge's own locks held, and none happens after
// CActiveBridge::stop() has returned. The packet handed to onRecv/onSend is valid only during the call.
//
// The dispatch thread's order of events: it waits for received packets for up to timerWaitMs(); when
// packets come it takes all that are queued as one batch and raises, inside one onRecvBatch, for each in
// the order read (so per connection in the order sent), onRecv and then onTimer; when the wait runs out
// it raises onTimer. Then it asks timerWaitMs() again.
#pragma once

#include <functional>

namespace ZD::Net {

class ZDPacket;

class NetWorkListener {
public:
    virtual ~NetWorkListener() = default;

    // A connection was accepted and joined the watched set.
    virtual void onConnect(int /*sock*/) {}
    // A packet was taken from the receive queue; its connection is still in the watched set.
    virtual void onRecv(int /*sock*/, ZDPacket* /*packet*/) {}
    // A queued packet's turn to be written has passed (write errors, and packets for a socket that is no
    // longer a watched connection, are not reported apart).
    virtual void onSend(int /*sock*/, ZDPacket* /*packet*/) {}
    // A connection left the watched set and its socket is closed. Raised exactly once per connection
    // that onConnect announced, whatever ended it (peer close, read error, CActiveBridge::closeSocket).
    virtual void onDisconnect(int /*sock*/) {}
    // Runs `dispatch`, which raises onRecv and onTimer for every packet of one batch, so the listener can
    // take what each of those calls would take (its lock) once around them, or do once per batch what
    // it would do per packet. `dispatch` is to be called once; if it is not, the bridge runs it after.
    virtual void onRecvBatch(const std::function<void()>& dispatch) { dispatch(); }
    // After every dispatched packet, and each time the dispatch thread's wait for packets runs out.
    virtual void onTimer() {}
    // How long the dispatch thread may wait for packets before its next onTimer, in milliseconds (0: at
    // once). Asked before every wait; must not throw. The default keeps a 10 ms wait.
    virtual int timerWaitMs() { return 10; }
};

}  // namespace ZD::Net
