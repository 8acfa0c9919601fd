/*
 * Chooses a directory, builds the file name and tries the lock once, all in the constructor. A
 * QLockFile kept in m_lock is the sole mark of success, so a failed try leaves it null.
 */
#include "app/InstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

namespace norr::gui {

QString InstanceGuard::lockName(const QString& instance) {
    if (instance.isEmpty()) {
        return QString::fromLatin1(kLockName);
    }
    return QStringLiteral("NorrZandrelWindow_Mutex-") + instance + QStringLiteral(".lock");
}

InstanceGuard::InstanceGuard(const QString& instance, const QString& directory) {
    QString dir = directory;
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    QDir().mkpath(dir);
    auto lock = std::make_unique<QLockFile>(QDir(dir).absoluteFilePath(lockName(instance)));
    // Only a lock whose owner is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    // Zero wait: a second start gives up at once.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
    }
}

// A repeated call does nothing, since m_lock is null by then.
void InstanceGuard::release() {
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

}  // namespace norr::gui
