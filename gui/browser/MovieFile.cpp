#include "browser/MovieFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "browser/MovieSwap.h"

namespace norr::gui {

QString writeMovieFile(const QString& dir, int position, const QString& resource, bool* written) {
    const QString path = QDir(dir).absoluteFilePath(movieFileName(position));
    bool ok = false;
    QFile source(resource);
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        QSaveFile target(path);
        ok = target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.commit();
    }
    if (written) {
        *written = ok;
    }
    return path;
}

std::optional<QByteArray> readMovieFile(const QString& dir, const QString& address) {
    const QString name = fileNameOfAddress(address);
    if (!isMovieFileName(name)) {
        return std::nullopt;
    }
    QFile file(QDir(dir).absoluteFilePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace norr::gui
