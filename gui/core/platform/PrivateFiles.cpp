#include "platform/PrivateFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace norr::gui {
namespace {

const char* const kRuntimeVariable = "XDG_RUNTIME_DIR";

QString modeText(mode_t mode) { return QStringLiteral("0%1").arg(mode & 0777, 3, 8, QLatin1Char('0')); }

}  // namespace

void keepNewFilesPrivate() { ::umask(077); }

bool makePrivateDirectory(const QString& path) {
    // The missing part, outermost first, so that each one is made (and only those).
    QStringList missing;
    for (QString dir = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(dir);
         dir = QFileInfo(dir).absolutePath()) {
        missing.prepend(dir);
        if (QFileInfo(dir).absolutePath() == dir) {
            break;
        }
    }
    for (const QString& dir : missing) {
        const QByteArray name = QFile::encodeName(dir);
        if (::mkdir(name.constData(), 0700) != 0 || ::chmod(name.constData(), 0700) != 0) {
            return false;
        }
    }
    return QFileInfo(path).isDir();
}

QString openToOthers(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    const bool group = info.st_mode & S_IWGRP;
    const bool others = info.st_mode & S_IWOTH;
    if (!group && !others) {
        return {};
    }
    const QString who = group && others ? QStringLiteral("its group and by others")
                        : group         ? QStringLiteral("its group")
                                        : QStringLiteral("others");
    return QStringLiteral("writable by %1 (mode %2)").arg(who, modeText(info.st_mode));
}

QString notPrivateDirectory(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return QStringLiteral("%1 is not a directory").arg(path);
    }
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(info.st_uid);
    }
    if ((info.st_mode & 0777) != 0700) {
        return QStringLiteral("%1 has mode %2, not 0700").arg(path, modeText(info.st_mode));
    }
    return {};
}

QString privateRuntimeDirectory(QString* problem) {
    const QString dir = qEnvironmentVariable(kRuntimeVariable);
    QString why;
    if (dir.isEmpty()) {
        why = QStringLiteral("XDG_RUNTIME_DIR is not set");
    } else if (!QDir::isAbsolutePath(dir)) {
        why = QStringLiteral("XDG_RUNTIME_DIR (%1) is not an absolute path").arg(dir);
    } else if (const QString notPrivate = notPrivateDirectory(dir); !notPrivate.isEmpty()) {
        why = QStringLiteral("XDG_RUNTIME_DIR: ") + notPrivate;
    }
    if (problem) *problem = why;
    return why.isEmpty() ? dir : QString();
}

bool isSymbolicLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace norr::gui
