/*
 * Hands over only the newest record: publishing twice before a take overwrites the first, and each
 * publish is taken once.
 */
#include "SharedPlayerRecord.h"

void SharedPlayerRecord::publish(const ZDEng::PlayerInfo& record) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_record = record;
    m_changed = true;
}

bool SharedPlayerRecord::takeIfChanged(ZDEng::PlayerInfo& out) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_changed) return false;
    m_changed = false;
    out = m_record;
    return true;
}
