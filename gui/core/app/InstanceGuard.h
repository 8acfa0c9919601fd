// One running copy per user and instance name: a lock file in the user's runtime directory, taken at
// start and released at exit. The unnamed program and each named instance have a lock of their own, so
// they run side by side while a second start of any one of them meets its lock. A lock left by a copy
// that died is recognised as stale and taken over.
//
// The lock lives only in a directory private to the user ($XDG_RUNTIME_DIR, owned by the user, mode
// 0700), never in a shared one such as /tmp, where another user could take the name first or plant a
// link in its place: without one the lock is not tried and error() says why. A lock path that is a
// symbolic link is refused the same way. QLockFile opens no flag of ours, so that look comes first; it
// leaves a moment between the look and the open, but in a private directory only the user could use
// it, and QLockFile makes its file with O_CREAT|O_EXCL, which follows no link in the last place anyway.
//
// Threads: GUI thread.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace norr::gui {

class InstanceGuard {
public:
    // The unnamed program's lock file name, after the mutex name the program has always used.
    static constexpr const char* kLockName = "NorrZandrelWindow_Mutex.lock";
    // kLockName for the unnamed program, "NorrZandrelWindow_Mutex-NAME.lock" for the instance NAME.
    static QString lockName(const QString& instance);

    // Takes the lock of `instance` (empty: the unnamed program) in `directory` (the runtime directory
    // when empty), which must be private to the user; held() says whether it did.
    explicit InstanceGuard(const QString& instance = QString(), const QString& directory = QString());
    bool held() const { return m_lock != nullptr; }
    // Why the lock could not even be tried, for a message; empty when it was (another copy holds it
    // when held() is false).
    const QString& error() const { return m_error; }
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;  // null when not held
    QString m_error;
};

}  // namespace norr::gui
