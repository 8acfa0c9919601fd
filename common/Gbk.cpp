/*
 * Converts fixed texts to GBK once and caches them under one lock.
 */
#include "Gbk.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace norr {

const char* gbk(const char* utf8Literal) {
    static std::mutex mutex;
    static std::unordered_map<const char*, std::unique_ptr<std::string>> cache;
    std::lock_guard<std::mutex> guard(mutex);
    // Keyed by address, not content: a reused buffer would return its old text.
    auto& slot = cache[utf8Literal];
    if (!slot) slot = std::make_unique<std::string>(toGbk(utf8Literal));
    return slot->c_str();
}

}  // namespace norr
