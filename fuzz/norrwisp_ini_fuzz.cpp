// norrwisp.ini as the program reads it: one reading (readIniValues), then the endpoints ([endpoints])
// and every feature's own group ([watchdog], [browser], [history], [alerts], [view]) from it, each
// through its real loader.
//
// The reading takes a path and reads through QSettings, which has no in-memory form for the ini format:
// the input is written to one file made once (on /dev/shm when there is one), and the file's time is
// set one second later for every input, so that QSettings' cache of parsed files (keyed by path, size
// and time) never hands an input the previous one's values.
//
// Input: the file's bytes. Properties: nothing writes the file (it exists), and every value a loader
// gives is one the program can use: ports 1..65535 (a bad link_port kept as text and the default port
// used), timeouts of at least 1 s with the backoff cap not below the first pause, a retention of at least
// 0 days, trimmed endpoint texts, and a version server text that parses as HOST[:PORT] or is refused.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "alerts/AlertSettings.h"
#include "config/AppOptions.h"
#include "browser/BrowserSettings.h"
#include "history/HistorySettings.h"
#include "schedule/SchedulePlacement.h"
#include "shell/WatchdogSettings.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

const std::string& iniPath() {
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        return std::string(dir) + "/norrwisp_ini_fuzz." + std::to_string(getpid()) + ".ini";
    }();
    return path;
}

void removeFile() { unlink(iniPath().c_str()); }

// Removes the files that runs which ended without exiting (a crash) left behind.
void removeStaleFiles() {
    const std::filesystem::path mine(iniPath());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mine.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = "norrwisp_ini_fuzz.";
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlink(entry.path().c_str());
    }
}

long& lastSeconds() {
    static long seconds = 1000000000;
    return seconds;
}

// Rewrites the file with `size` bytes and a time of its own.
void writeInput(const std::uint8_t* data, std::size_t size) {
    long& seconds = lastSeconds();
    // The path first: statics go in the reverse order of their making, so it outlives the removal.
    static const bool cleanup = (iniPath(), removeStaleFiles(), std::atexit(removeFile), true);
    (void)cleanup;
    const int fd = open(iniPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    require(fd >= 0);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        require(n > 0);
        done += static_cast<std::size_t>(n);
    }
    const timespec times[2] = {{++seconds, 0}, {seconds, 0}};
    require(futimens(fd, times) == 0);
    close(fd);
}

bool trimmed(const QString& text) { return text == text.trimmed(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norr::gui;
    writeInput(data, size);
    const QString path = QString::fromStdString(iniPath());
    const IniValues values = readIniValues(path);

    const Endpoints endpoints = loadEndpoints(values);
    require(endpoints.linkPort >= 1);
    require(endpoints.badLinkPort.isEmpty() || endpoints.linkPort == kDefaultLinkPort);
    require(trimmed(endpoints.versionServer) && trimmed(endpoints.entryUrl) && trimmed(endpoints.contactUrl));
    if (const auto server = parseServerAddress(endpoints.versionServer)) {
        require(!server->host.isEmpty() && server->port >= 1);
    }
    const Endpoints resolved = resolveEndpoints(endpoints, AppOptions{});
    require(resolved.versionServer == endpoints.versionServer && resolved.linkPort == endpoints.linkPort);

    const WatchdogSettings watchdog = loadWatchdogSettings(values);
    require(watchdog.linkTimeoutS >= 1 && watchdog.relinkTimeoutS >= 1 && watchdog.replyTimeoutS >= 1);
    require(watchdog.backoffFirstS >= 1 && watchdog.backoffMaxS >= watchdog.backoffFirstS);

    (void)loadBrowserSettings(values);
    require(loadHistorySettings(values).retentionDays >= 0);
    (void)loadAlertSettings(values);
    const SchedulePlacement placement = loadSchedulePlacement(values);
    require(placement == SchedulePlacement::Tab || placement == SchedulePlacement::Side);

    // Only read: the file is still the one written for this input.
    struct stat after {};
    require(stat(iniPath().c_str(), &after) == 0);
    require(static_cast<std::size_t>(after.st_size) == size && after.st_mtim.tv_sec == lastSeconds());
    return 0;
}
