#include "ZDPacket.h"

#include <utility>

#include "JsonBody.h"

namespace ZD::Net {

ZDPacketImpl::~ZDPacketImpl() = default;

Json::Value* ZDPacketImpl::getJson() {
    if (m_pJson) return m_pJson.get();
    auto parsed = std::make_unique<Json::Value>();
    if (!parseBody(m_body, *parsed)) return nullptr;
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
