#include "ZDPacket.h"

#include <memory>
#include <utility>
#include <vector>

#include "JsonBody.h"

namespace ZD::Net {

namespace {

// Parsed bodies of packets gone on this thread, kept so the next parse reuses their storage (a body
// shaped like an earlier one then allocates little more than its strings). A few at most: the
// dispatch thread parses and drops one packet after the other.
constexpr std::size_t kSpareValues = 4;

// False once this thread's spares are destroyed (at its exit), so a packet dropped after that frees
// its value instead of keeping it. A bool needs no destruction, so it can be read until the very end.
thread_local bool t_sparesAlive = true;

struct Spares {
    std::vector<std::unique_ptr<Json::Value>> values;
    ~Spares() { t_sparesAlive = false; }
};

Spares& spares() {
    thread_local Spares kept;
    return kept;
}

std::unique_ptr<Json::Value> takeSpare() {
    if (!t_sparesAlive || spares().values.empty()) return std::make_unique<Json::Value>();
    std::unique_ptr<Json::Value> value = std::move(spares().values.back());
    spares().values.pop_back();
    return value;
}

void keepSpare(std::unique_ptr<Json::Value> value) {
    if (t_sparesAlive && spares().values.size() < kSpareValues) spares().values.push_back(std::move(value));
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
