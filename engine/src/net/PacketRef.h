// The shared handle in which packets travel between the bridge's threads. Copies share one packet;
// the last handle to go destroys it. Copying and releasing handles of one packet is safe from any
// threads (the count is atomic); one handle object itself is not to be used by two threads at once.
#pragma once

#include <memory>
#include <utility>

#include "ZDPacket.h"

namespace ZD::Net {

class PacketRef {
public:
    // An empty handle.
    PacketRef() = default;
    // Takes the packet over; the new handle's count is 1.
    explicit PacketRef(std::unique_ptr<ZDPacket> packet) : m_packet(std::move(packet)) {}
    // A handle to a packet made with std::make_shared (one allocation for the packet and its count).
    static PacketRef fromShared(std::shared_ptr<ZDPacket> packet) {
        PacketRef ref;
        ref.m_packet = std::move(packet);
        return ref;
    }

    ZDPacket* get() const { return m_packet.get(); }
    ZDPacket* operator->() const { return m_packet.get(); }
    explicit operator bool() const { return m_packet != nullptr; }
    // How many handles share the packet (0 for an empty handle); for tests and diagnostics.
    long useCount() const { return m_packet.use_count(); }

private:
    std::shared_ptr<ZDPacket> m_packet;
};

}  // namespace ZD::Net
