#include "ThreadCache.h"

#include <utility>

#include "JsonBody.h"

namespace ZD::Net {

namespace {

// A plain pointer needs no destruction at thread exit.
thread_local ThreadCache* t_current = nullptr;

}  // namespace

ThreadCache::ThreadCache() : m_bodyParsers(std::make_unique<BodyParsers>()) {}

ThreadCache::~ThreadCache() = default;

ThreadCache* ThreadCache::current() { return t_current; }

ThreadCache::Binding::Binding(ThreadCache& cache) : m_previous(t_current) { t_current = &cache; }

ThreadCache::Binding::~Binding() { t_current = m_previous; }

std::unique_ptr<Json::Value> ThreadCache::takeSpare(int code) {
    for (Spare& spare : m_spares) {
        if (spare.code == code && spare.value) return std::move(spare.value);
    }
    return std::make_unique<Json::Value>();
}

void ThreadCache::keepSpare(int code, std::unique_ptr<Json::Value> value) {
    for (Spare& spare : m_spares) {
        if (spare.code != code) continue;
        if (!spare.value) spare.value = std::move(value);
        return;
    }
    if (m_spares.size() < kSpareValues) {
        m_spares.push_back(Spare{code, std::move(value)});
        return;
    }
    m_spares[m_nextReplaced] = Spare{code, std::move(value)};
    m_nextReplaced = (m_nextReplaced + 1) % kSpareValues;
}

}  // namespace ZD::Net
