#include "platform/ProcessUsage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace norr::gui {
namespace {

// The kernel's record: the boot time (btime in /proc/stat) and the process's start in clock ticks after
// it (field 22 of /proc/self/stat, counted after the command's closing parenthesis, which may hold spaces).
double startTimeSeconds() {
    unsigned long long bootTime = 0;
    if (std::FILE* stat = std::fopen("/proc/stat", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, stat)) {
            if (std::sscanf(line, "btime %llu", &bootTime) == 1) break;
        }
        std::fclose(stat);
    }
    std::string self;
    if (std::FILE* stat = std::fopen("/proc/self/stat", "r")) {
        char buffer[1024];
        const size_t read = std::fread(buffer, 1, sizeof buffer - 1, stat);
        self.assign(buffer, read);
        std::fclose(stat);
    }
    const size_t close = self.rfind(')');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (bootTime == 0 || close == std::string::npos || ticksPerSecond <= 0) {
        return 0;
    }
    // After ") " come the state (field 3) and then fields 4..; the start time is field 22.
    std::istringstream fields(self.substr(close + 2));
    std::string field;
    for (int index = 3; index < 22 && fields >> field; ++index) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) {
        return 0;
    }
    return static_cast<double>(bootTime) + static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

}  // namespace

ProcessUsage readProcessUsage() {
    ProcessUsage usage;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long sizePages = 0;
        unsigned long long residentPages = 0;
        if (std::fscanf(statm, "%llu %llu", &sizePages, &residentPages) == 2) {
            usage.residentBytes = residentPages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
        }
        std::fclose(statm);
    }
    rusage self{};
    if (getrusage(RUSAGE_SELF, &self) == 0) {
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        usage.cpuSeconds = seconds(self.ru_utime) + seconds(self.ru_stime);
    }
    static const double started = startTimeSeconds();  // the same for the whole run
    usage.startTimeSeconds = started;
    return usage;
}

}  // namespace norr::gui
