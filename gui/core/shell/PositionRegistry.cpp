/*
 * Keeps the shared list of position states, which threads add to, remove from and search by number
 * under one lock.
 */
#include "shell/PositionRegistry.h"

#include <algorithm>

namespace norr::gui {

void PositionRegistry::add(std::shared_ptr<PositionState> state) {
    ScopedLock hold(m_lock);
    m_states.push_back(std::move(state));
}

void PositionRegistry::remove(const PositionState* state) {
    ScopedLock hold(m_lock);
    std::erase_if(m_states, [state](const auto& s) { return s.get() == state; });
}

std::shared_ptr<PositionState> PositionRegistry::find(int position) const {
    ScopedLock hold(m_lock);
    const auto it = std::find_if(m_states.begin(), m_states.end(),
                                 [position](const auto& s) { return s->position() == position; });
    // The pointer is copied under the lock, so the state outlives a concurrent remove().
    return it == m_states.end() ? nullptr : *it;
}

}  // namespace norr::gui
