// One running copy per user and instance name: a lock file in the user's runtime directory, taken at
// start and released at exit. The unnamed program and each named instance have a lock of their own, so
// they run side by side while a second start of any one of them meets its lock. A lock left by a copy
// that died is recognised as stale and taken over.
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
    // when empty); held() says whether it did.
    explicit InstanceGuard(const QString& instance = QString(), const QString& directory = QString());
    bool held() const { return m_lock != nullptr; }
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;  // null when not held
};

}  // namespace norr::gui
