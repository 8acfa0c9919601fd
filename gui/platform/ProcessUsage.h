// What the process uses of the machine, for the web server's /metrics: its resident memory and the CPU
// time it spent (user and system). Reads the operating system's own counters (/proc/self/statm,
// getrusage), so the web server never calls the system itself.
//
// Threads: any thread.
#pragma once

#include <cstdint>

namespace norr::gui {

struct ProcessUsage {
    std::uint64_t residentBytes = 0;  // 0: not known
    double cpuSeconds = 0;
};

ProcessUsage readProcessUsage();

}  // namespace norr::gui
