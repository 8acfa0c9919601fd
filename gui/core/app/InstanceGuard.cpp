#include "app/InstanceGuard.h"

#include <QDir>

#include "platform/PrivateFiles.h"

namespace norr::gui {

QString InstanceGuard::lockName(const QString& instance) {
    if (instance.isEmpty()) {
        return QString::fromLatin1(kLockName);
    }
    return QStringLiteral("NorrZandrelWindow_Mutex-") + instance + QStringLiteral(".lock");
}

InstanceGuard::InstanceGuard(const QString& instance, const QString& directory) {
    QString dir = directory;
    QString problem;
    if (dir.isEmpty()) {
        dir = privateRuntimeDirectory(&problem);
    } else {
        problem = notPrivateDirectory(dir);
    }
    if (!problem.isEmpty()) {
        m_error = QStringLiteral("Norrwisp: no private runtime directory for the instance lock (%1); set "
                                 "XDG_RUNTIME_DIR to a directory of your own with mode 0700")
                      .arg(problem);
        return;
    }
    const QString path = QDir(dir).absoluteFilePath(lockName(instance));
    if (isSymbolicLink(path)) {
        m_error = QStringLiteral("Norrwisp: the instance lock %1 is a symbolic link; remove it").arg(path);
        return;
    }
    auto lock = std::make_unique<QLockFile>(path);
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
