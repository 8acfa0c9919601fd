// The robot ids a ready handshake may claim: the program's positions, 1 to norr::kPositionCount
// (common/PositionCount.h). Any local process can open the link, and the host hands a robot's commands
// to the position its id names (and those of id 0 to the active one), so a handshake that names
// anything else is refused and its robot stays unready: it never reports ready and never runs its queue.
//
// Tools that play more movies at once than there are positions (the link's load benchmark and churn
// test) raise the highest id before they connect. Process-wide; safe from any thread.
#pragma once

#include "PositionCount.h"

namespace ZDEng {

// True for 1 to highestReadyId().
bool isReadyId(int id);
int highestReadyId();
// Sets the highest id a handshake may claim; norr::kPositionCount restores the program's range.
void setHighestReadyId(int id);

// Widens the range for the lifetime of a scope (tests and benchmarks).
class ScopedHighestReadyId {
public:
    explicit ScopedHighestReadyId(int id) : m_previous(highestReadyId()) { setHighestReadyId(id); }
    ~ScopedHighestReadyId() { setHighestReadyId(m_previous); }
    ScopedHighestReadyId(const ScopedHighestReadyId&) = delete;
    ScopedHighestReadyId& operator=(const ScopedHighestReadyId&) = delete;

private:
    int m_previous;
};

}  // namespace ZDEng
