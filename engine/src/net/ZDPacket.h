// A frame of the local link held in memory: its code, its body and the socket it came from or goes to.
// A packet's fields are set by the thread that makes it (network thread for received frames, the
// sending caller for outgoing ones) before it is queued, and only read afterwards, so it needs no lock.
// getJson caches its result in the packet and is meant for the thread that consumes the packet (the
// dispatch thread for received ones).
#pragma once

#include <json/value.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ZD::Net {

class ZDPacket {
public:
    virtual ~ZDPacket() = default;

    // The socket the packet came from or goes to; -1 until set.
    virtual int getSock() const = 0;
    // The packet code; -1 until set.
    virtual int getCode() const = 0;
    // A copy of the body bytes (embedded zero bytes included).
    virtual std::string getBody() const = 0;
    // The body parsed as one JSON document, owned by the packet; null if the body is not JSON. A failed
    // parse is not remembered: a later call parses again.
    virtual Json::Value* getJson() = 0;
    virtual void setCode(const int& code) = 0;
    // Sets the body to the `len` bytes at `data`; does nothing if `data` is null or `len` is not positive.
    virtual void setBody(const char* data, int len) = 0;
    virtual void setSock(int sock) = 0;
    // The body bytes without a copy; valid until the body changes or the packet goes.
    virtual std::string_view bodyView() const = 0;
    // `prefix` followed by the body, as one NUL-terminated text written in place in room the packet
    // keeps before its body (a received packet's debug line, without a copy of the body); null when the
    // packet keeps too little room. Valid until the next call, until the body changes or the packet
    // goes. For the thread that consumes the packet.
    virtual const char* prefixedBody(std::string_view prefix) { return (void)prefix, nullptr; }
};

class ZDPacketImpl : public ZDPacket {
public:
    ZDPacketImpl() = default;
    // Leaves the parsed body, if any, to the destroying thread's next parse (its storage is reused), when
    // that thread has a ThreadCache.
    ~ZDPacketImpl() override;
    ZDPacketImpl(const ZDPacketImpl&) = delete;
    ZDPacketImpl& operator=(const ZDPacketImpl&) = delete;

    int getSock() const override { return m_sock; }
    int getCode() const override { return m_code; }
    std::string getBody() const override { return std::string(bodyView()); }
    Json::Value* getJson() override;
    void setCode(const int& code) override { m_code = code; }
    void setBody(const char* data, int len) override;
    void setSock(int sock) override { m_sock = sock; }
    std::string_view bodyView() const override {
        return m_viewed ? m_view : std::string_view(m_body).substr(m_room);
    }
    const char* prefixedBody(std::string_view prefix) override;
    // Takes the body over without copying it; does nothing for an empty body (as setBody does).
    void takeBody(std::string&& body);
    // Room kept before a received body, where the dispatch thread's listener writes its debug line's
    // prefix (prefixedBody) instead of copying the body behind it.
    static constexpr std::size_t kLineRoom = 24;
    // Sets the body of a received packet to a copy of `body`, with kLineRoom bytes of room before it;
    // does nothing for an empty body (as setBody does).
    void setReceivedBody(std::string_view body);
    // Makes this packet the received frame `code` of `sock` with `body` viewed where it lies, not copied
    // (the bridge's dispatch thread reuses one packet for every frame): the caller keeps the bytes for
    // as long as the packet shows them. A parse of the body before goes to the thread's next parse, as
    // when a packet goes.
    void receive(int code, int sock, std::string_view body);

private:
    // Hands a parsed body over to the calling thread's next parse.
    void leaveParse();

    int m_code = -1;
    int m_sock = -1;
    std::string m_body;      // m_room bytes of room (any content), then the body
    std::size_t m_room = 0;
    bool m_viewed = false;   // the body is m_view (receive), not m_body
    std::string_view m_view;
    std::unique_ptr<Json::Value> m_pJson;  // made on the first successful getJson
};

}  // namespace ZD::Net
