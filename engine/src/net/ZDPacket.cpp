#include "ZDPacket.h"

#include <json/reader.h>

#include <utility>

namespace ZD::Net {

namespace {

// One reader per thread: building it once keeps the parse cheap, and a per-thread reader stays sound
// even if a packet is parsed away from the dispatch thread.
Json::CharReader& jsonReader() {
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    return *reader;
}

}  // namespace

ZDPacketImpl::~ZDPacketImpl() = default;

Json::Value* ZDPacketImpl::getJson() {
    if (m_pJson) return m_pJson.get();
    auto parsed = std::make_unique<Json::Value>();
    std::string errors;
    const char* begin = m_body.data();
    try {
        if (!jsonReader().parse(begin, begin + m_body.size(), parsed.get(), &errors)) return nullptr;
    } catch (const Json::Exception&) {
        return nullptr;  // jsoncpp throws, rather than fails, on nesting deeper than its limit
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
