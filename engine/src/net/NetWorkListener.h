// The bridge's event interface. Each operation has an empty default body, so a listener writes only
// what it needs. Which thread raises what:
//   onConnect, onDisconnect  network thread
//   onRecv, onTimer          dispatch thread, holding the bridge's receive-queue lock
//   onSend                   sender thread
// A listener call never happens with the bridge's set lock held, and none happens after
// CActiveBridge::stop() has returned. The packet handed to onRecv/onSend is valid only during the call.
#pragma once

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
    // After every dispatched packet, and each time the dispatch thread's 10 ms wait for packets runs out.
    virtual void onTimer() {}
};

}  // namespace ZD::Net
