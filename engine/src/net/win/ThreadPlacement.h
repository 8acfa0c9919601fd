// Where a thread runs; posix/ThreadPlacement.h says what for. On Windows the keeping is the thread's
// ideal processor, which the scheduler prefers but leaves when that processor is busy, so there is
// nothing to release.
//
// Threads: as on POSIX.
#pragma once

#include "WindowsApi.h"

namespace ZD::Net::sys {

// The processor the calling thread runs on (within its processor group).
inline int currentCpu() { return static_cast<int>(GetCurrentProcessorNumber()); }

class ThreadPlacement {
public:
    bool keepOn(int cpu) {
        if (cpu < 0 || cpu >= MAXIMUM_PROCESSORS) return false;
        return SetThreadIdealProcessor(GetCurrentThread(), static_cast<DWORD>(cpu)) != static_cast<DWORD>(-1);
    }
    void release() {}
};

}  // namespace ZD::Net::sys
