#include "ZDPacket.h"

#include <memory>
#include <utility>

#include "JsonBody.h"
#include "ThreadCache.h"

namespace ZD::Net {

namespace {

// Parsed bodies are reused through the thread's cache, where there is one, so a body shaped like an
// earlier one allocates little more than its strings.
std::unique_ptr<Json::Value> takeSpare(int code) {
    ThreadCache* cache = ThreadCache::current();
    return cache ? cache->takeSpare(code) : std::make_unique<Json::Value>();
}

void keepSpare(int code, std::unique_ptr<Json::Value> value) {
    if (ThreadCache* cache = ThreadCache::current()) cache->keepSpare(code, std::move(value));
}

}  // namespace

ZDPacketImpl::~ZDPacketImpl() { leaveParse(); }

void ZDPacketImpl::leaveParse() {
    if (m_pJson) keepSpare(m_code, std::move(m_pJson));
}

void ZDPacketImpl::receive(int code, int sock, std::string_view body) {
    leaveParse();
    m_code = code;
    m_sock = sock;
    m_body.clear();
    m_room = 0;
    m_viewed = true;
    m_view = body;
}

Json::Value* ZDPacketImpl::getJson() {
    if (m_pJson) return m_pJson.get();
    std::unique_ptr<Json::Value> parsed = takeSpare(m_code);
    if (!parseBody(bodyView(), *parsed)) {
        keepSpare(m_code, std::move(parsed));
        return nullptr;
    }
    m_pJson = std::move(parsed);
    return m_pJson.get();
}

void ZDPacketImpl::setBody(const char* data, int len) {
    if (data == nullptr || len <= 0) return;
    m_body.assign(data, static_cast<std::size_t>(len));
    m_room = 0;
    m_viewed = false;
    m_pJson.reset();  // a cached parse belongs to the old body
}

void ZDPacketImpl::takeBody(std::string&& body) {
    if (body.empty()) return;
    m_body = std::move(body);
    m_room = 0;
    m_viewed = false;
    m_pJson.reset();
}

void ZDPacketImpl::setReceivedBody(std::string_view body) {
    if (body.empty()) return;
    m_body.reserve(kLineRoom + body.size());
    m_body.assign(kLineRoom, ' ').append(body);
    m_room = kLineRoom;
    m_viewed = false;
    m_pJson.reset();
}

const char* ZDPacketImpl::prefixedBody(std::string_view prefix) {
    if (m_viewed || prefix.size() > m_room) return nullptr;
    const std::size_t at = m_room - prefix.size();
    m_body.replace(at, prefix.size(), prefix);
    return m_body.c_str() + at;
}

}  // namespace ZD::Net
