// One running copy per user: a lock file in the user's runtime directory, taken at start and released
// at exit. A lock left by a copy that died is recognised as stale and taken over.
//
// Threads: GUI thread.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace norr::gui {

class InstanceGuard {
public:
    // The lock file's name, after the mutex name the program has always used.
    static constexpr const char* kLockName = "NorrZandrelWindow_Mutex.lock";

    // Takes the lock in `directory` (the runtime directory when empty); held() says whether it did.
    explicit InstanceGuard(const QString& directory = QString());
    bool held() const { return m_lock != nullptr; }
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;  // null when not held
};

}  // namespace norr::gui
