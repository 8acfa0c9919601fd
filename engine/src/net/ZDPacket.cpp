#include "ZDPacket.h"

#include <memory>
#include <utility>

#include "JsonBody.h"
#include "ThreadCache.h"

namespace ZD::Net {

namespace {

// Parsed bodies are reused through the thread's cache, where there is one, so a body shaped like an
// earlier one allocates little more than its strings.
std::unique_ptr<Json::Value> takeSpare() {
    ThreadCache* cache = ThreadCache::current();
    return cache ? cache->takeSpare() : std::make_unique<Json::Value>();
}

void keepSpare(std::unique_ptr<Json::Value> value) {
    if (ThreadCache* cache = ThreadCache::current()) cache->keepSpare(std::move(value));
}

}  // namespace

ZDPacketImpl::~ZDPacketImpl() {
    if (m_pJson) keepSpare(std::move(m_pJson));
}

Json::Value* ZDPacketImpl::getJson() {
    if (m_pJson) return m_pJson.get();
    std::unique_ptr<Json::Value> parsed = takeSpare();
    if (!parseBody(m_body, *parsed)) {
        keepSpare(std::move(parsed));
        return nullptr;
    }
    m_pJson = std::move(parsed);
    return m_pJson.get();
}

void ZDPacketImpl::setBody(const char* data, int len) {
    if (data == nullptr || len <= 0) return;
    m_body.assign(data, static_cast<std::size_t>(len));
    m_pJson.reset();  // a cached parse belongs to the old body
}

void ZDPacketImpl::takeBody(std::string&& body) {
    if (body.empty()) return;
    m_body = std::move(body);
    m_pJson.reset();
}

}  // namespace ZD::Net
