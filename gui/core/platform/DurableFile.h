// Writing a file whole, so that a crash, a full disk or a failing device leaves either the old file or
// the new one, never a short or empty one in its place. Every file the program writes whole goes
// through here: the settings file and the copies of unreadable ones, norrwisp.ini, the link secret,
// the movie files and the CSV export.
//
// The new content goes to a temporary file beside the target ("<name>.tmp-XXXXXX"), written with plain
// write() calls (no buffer that could fail later, unseen) until every byte is in; then fsync() and
// close() must succeed, and only then is the temporary renamed over the target and the folder synced,
// so the rename itself survives a power loss. On any failure before the rename the temporary is
// removed and the old file is left byte for byte; the reason is the system's own text (strerror).
// There is no flush step: nothing is buffered, and close() is checked as a flush would be (it is where
// some file systems report a delayed write error).
//
// A failure of the last step (syncing the folder) comes after the rename: the new file is in place,
// but the rename may not survive a power loss; it is reported all the same.
//
// Threads: any thread; a DurableFile belongs to the thread that writes it. The fault seam is for tests
// and is set while no other thread writes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norr::gui {

// The steps of a write, in order; a test fails one of them (ScopedWriteFault).
enum class WriteStep { Create, Write, Sync, Close, Rename, SyncFolder };

// What to do when the target is a symbolic link: write where it leads (as an editor does), or refuse
// the write (a file that must not be planted elsewhere, such as the link secret: the reason is then
// ELOOP's text, as open(O_NOFOLLOW) says).
enum class LinkRule { Follow, Refuse };

// The files the program writes are its user's alone.
inline constexpr mode_t kPrivateFileMode = 0600;

class DurableFile {
public:
    explicit DurableFile(std::string path, LinkRule links = LinkRule::Follow, mode_t mode = kPrivateFileMode);
    ~DurableFile();  // removes the temporary unless committed
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Makes the temporary beside the target. False (and error()) when it cannot.
    bool open();
    // Writes all of `bytes`, however many calls it takes. False at the first failure; every later
    // write and the commit then fail too.
    bool write(std::string_view bytes);
    // Syncs and closes the temporary, renames it over the target and syncs the folder.
    bool commit();
    // Gives up: the temporary is removed, the target untouched.
    void cancel();

    // Why the last step failed (the system's text), or empty.
    const std::string& error() const { return m_error; }

private:
    bool fail(int error);
    void removeTemporary();

    std::string m_path;  // the file that is replaced (a link's destination under LinkRule::Follow)
    const LinkRule m_links;
    const mode_t m_mode;
    std::string m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    std::string m_error;
};

// The whole write in one call: empty when `bytes` replaced the file, else the reason.
std::string writeFileWhole(const std::string& path, std::string_view bytes, LinkRule links = LinkRule::Follow,
                           mode_t mode = kPrivateFileMode);

// What a crash in the middle of a write leaves: the temporaries of `path` ("<name>.tmp-XXXXXX" beside
// it; regular files only, a link of that name is left alone) are removed, and their names returned. For
// the start of the program, once the instance lock is held: a temporary of a live write would be taken
// from under it.
std::vector<std::string> removeLeftTemporaries(const std::string& path);

// For tests: while it lives, every durable write fails `step` with `error` (an errno value). A failed
// Write step first writes half of what it was given for real, as a disk that fills up mid-write does.
class ScopedWriteFault {
public:
    ScopedWriteFault(WriteStep step, int error);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

    const WriteStep step;
    const int error;
};

}  // namespace norr::gui
