// What the process uses of the machine, for the web server's /metrics: its resident memory, the CPU
// time it spent (user and system) and when it started. Reads the operating system's own counters
// (/proc/self/statm, getrusage, /proc/self/stat with the boot time in /proc/stat), so the web server
// never calls the system itself.
//
// Threads: any thread.
#pragma once

#include <cstdint>

namespace norr::gui {

struct ProcessUsage {
    std::uint64_t residentBytes = 0;  // 0: not known
    double cpuSeconds = 0;
    double startTimeSeconds = 0;  // since the epoch; 0: not known
};

ProcessUsage readProcessUsage();

}  // namespace norr::gui
