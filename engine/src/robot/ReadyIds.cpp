/*
 * Keeps the highest claimable id in one process-wide atomic; relaxed order is enough, since no
 * other data is published through it.
 */
#include "robot/ReadyIds.h"

#include <atomic>

namespace ZDEng {

namespace {

std::atomic<int> g_highestReadyId{norr::kPositionCount};

}  // namespace

bool isReadyId(int id) { return id >= 1 && id <= g_highestReadyId.load(std::memory_order_relaxed); }

int highestReadyId() { return g_highestReadyId.load(std::memory_order_relaxed); }

void setHighestReadyId(int id) { g_highestReadyId.store(id, std::memory_order_relaxed); }

}  // namespace ZDEng
