// The open positions, found by number. A position window registers its state when it opens and leaves
// before its widgets go, so a listener callback only ever reaches the state of a live position.
//
// Threads: any thread; m_lock guards the list.
#pragma once

#include <memory>
#include <vector>

#include "CWinCriticalLock.h"
#include "ThreadAnnotations.h"
#include "shell/PositionState.h"

namespace norr::gui {

class PositionRegistry {
public:
    void add(std::shared_ptr<PositionState> state);
    void remove(const PositionState* state);
    // The first open position with that number, or null.
    std::shared_ptr<PositionState> find(int position) const;

private:
    mutable CWinCriticalLock m_lock;
    std::vector<std::shared_ptr<PositionState>> m_states GUARDED_BY(m_lock);
};

}  // namespace norr::gui
