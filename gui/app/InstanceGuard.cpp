#include "app/InstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

namespace norr::gui {

InstanceGuard::InstanceGuard(const QString& directory) {
    QString dir = directory;
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    QDir().mkpath(dir);
    auto lock = std::make_unique<QLockFile>(QDir(dir).absoluteFilePath(QString::fromLatin1(kLockName)));
    // Only a lock whose owner is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
    }
}

void InstanceGuard::release() {
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

}  // namespace norr::gui
