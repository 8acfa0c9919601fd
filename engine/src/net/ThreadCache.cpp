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

std::unique_ptr<Json::Value> ThreadCache::takeSpare() {
    if (m_spares.empty()) return std::make_unique<Json::Value>();
    std::unique_ptr<Json::Value> value = std::move(m_spares.back());
    m_spares.pop_back();
    return value;
}

void ThreadCache::keepSpare(std::unique_ptr<Json::Value> value) {
    if (m_spares.size() < kSpareValues) m_spares.push_back(std::move(value));
}

}  // namespace ZD::Net
