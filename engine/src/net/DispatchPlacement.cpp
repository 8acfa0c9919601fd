#include "DispatchPlacement.h"

namespace ZD::Net {

DispatchPlacement::~DispatchPlacement() { release(); }

void DispatchPlacement::tookBatch(Clock::time_point now, Clock::time_point waitFrom, bool waited,
                                  Clock::time_point wokenAt, int networkCpu) {
    const bool quiet = waited && now - waitFrom >= kQuietWait;
    if (m_keptOn >= 0 && waited && wokenAt >= waitFrom && now - wokenAt >= kLateWake) {
        release();
        m_pausedUntil = now + kPause;
        return;
    }
    if (!quiet) {
        release();
        return;
    }
    if (now < m_pausedUntil || networkCpu < 0 || networkCpu == m_keptOn) return;
    if (!m_placement.keepOn(networkCpu)) {
        release();
        return;
    }
    m_keptOn = networkCpu;
}

void DispatchPlacement::release() {
    if (m_keptOn < 0) return;
    m_placement.release();
    m_keptOn = -1;
}

}  // namespace ZD::Net
