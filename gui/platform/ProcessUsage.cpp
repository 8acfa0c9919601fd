/*
 * Takes a snapshot of the process's memory and CPU use from two independent sources; one that
 * fails leaves its field at 0 and does not affect the other.
 */
#include "platform/ProcessUsage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace norr::gui {

ProcessUsage readProcessUsage() {
    ProcessUsage usage;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long sizePages = 0;
        unsigned long long residentPages = 0;
        if (std::fscanf(statm, "%llu %llu", &sizePages, &residentPages) == 2) {
            // The kernel counts in pages: 2560 pages of 4096 bytes make 10485760 bytes.
            usage.residentBytes = residentPages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
        }
        std::fclose(statm);
    }
    rusage self{};
    if (getrusage(RUSAGE_SELF, &self) == 0) {
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        usage.cpuSeconds = seconds(self.ru_utime) + seconds(self.ru_stime);
    }
    return usage;
}

}  // namespace norr::gui
