#include "platform/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace norr::gui {
namespace {

std::atomic<const ScopedWriteFault*> g_fault{nullptr};

// The error the seam puts on `step`, or 0.
int injected(WriteStep step) {
    const ScopedWriteFault* fault = g_fault.load();
    return fault && fault->step == step ? fault->error : 0;
}

// The name mkostemp gives a temporary of `name`: ".tmp-" and six letters or digits after it.
bool isTemporaryOf(const std::string& candidate, const std::string& name) {
    constexpr std::string_view kSuffix = ".tmp-";
    if (candidate.size() != name.size() + kSuffix.size() + 6 || candidate.compare(0, name.size(), name) != 0 ||
        candidate.compare(name.size(), kSuffix.size(), kSuffix) != 0) {
        return false;
    }
    return std::all_of(candidate.end() - 6, candidate.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

}  // namespace

ScopedWriteFault::ScopedWriteFault(WriteStep failing, int errorNumber) : step(failing), error(errorNumber) {
    g_fault.store(this);
}

ScopedWriteFault::~ScopedWriteFault() { g_fault.store(nullptr); }

DurableFile::DurableFile(std::string path, LinkRule links, mode_t mode)
    : m_path(std::move(path)), m_links(links), m_mode(mode) {}

DurableFile::~DurableFile() { cancel(); }

bool DurableFile::fail(int error) {
    m_failed = true;
    m_error = std::strerror(error);
    removeTemporary();
    return false;
}

void DurableFile::removeTemporary() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

void DurableFile::cancel() { removeTemporary(); }

bool DurableFile::open() {
    m_error.clear();
    m_failed = false;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (m_links == LinkRule::Refuse) return fail(ELOOP);
        // The rename would replace the link itself; the user's link is kept and its file replaced.
        std::error_code error;
        const std::filesystem::path target = std::filesystem::weakly_canonical(m_path, error);
        if (error) return fail(error.value());
        m_path = target.string();
    }
    if (const int error = injected(WriteStep::Create)) return fail(error);
    std::vector<char> name(m_path.begin(), m_path.end());
    for (const char c : std::string_view(".tmp-XXXXXX")) name.push_back(c);
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) return fail(errno);
    m_temporary = name.data();
    // mkostemp makes it 0600; a file of another mode gets that one whatever the umask.
    if (::fchmod(m_fd, m_mode) != 0) return fail(errno);
    return true;
}

bool DurableFile::write(std::string_view bytes) {
    if (m_failed || m_fd < 0) return false;
    const int fault = injected(WriteStep::Write);
    std::size_t allowed = fault ? bytes.size() / 2 : bytes.size();
    while (!bytes.empty()) {
        if (allowed == 0) return fail(fault);
        const ssize_t written = ::write(m_fd, bytes.data(), std::min(bytes.size(), allowed));
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (written == 0) return fail(EIO);  // no progress and no error: never taken for success
        bytes.remove_prefix(static_cast<std::size_t>(written));
        allowed -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DurableFile::commit() {
    if (m_failed || m_fd < 0) return false;
    if (const int error = injected(WriteStep::Sync)) return fail(error);
    if (::fsync(m_fd) != 0) return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (const int error = injected(WriteStep::Close)) {
        ::close(fd);
        return fail(error);
    }
    if (::close(fd) != 0) return fail(errno);
    if (const int error = injected(WriteStep::Rename)) return fail(error);
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) return fail(errno);
    m_temporary.clear();
    // The rename is in the folder's own blocks: synced, it survives a power loss.
    int error = injected(WriteStep::SyncFolder);
    if (!error) {
        const int folder = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || ::fsync(folder) != 0) error = errno;
        if (folder >= 0) ::close(folder);
    }
    if (error) return fail(error);
    return true;
}

std::vector<std::string> removeLeftTemporaries(const std::string& path) {
    std::vector<std::string> removed;
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path), error)) {
        const std::string candidate = entry.path().filename().string();
        if (!isTemporaryOf(candidate, name) || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        if (::unlink(entry.path().c_str()) == 0) removed.push_back(candidate);
    }
    return removed;
}

std::string writeFileWhole(const std::string& path, std::string_view bytes, LinkRule links, mode_t mode) {
    DurableFile file(path, links, mode);
    if (file.open() && file.write(bytes) && file.commit()) return {};
    return file.error();
}

}  // namespace norr::gui
