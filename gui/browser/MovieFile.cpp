/*
 * Copies the movie resource to a position's file on disk, and separately answers an address
 * bearing that file's name with the resource's bytes.
 */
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
        // QSaveFile writes to a temporary file until commit(), so a failure at any of these steps
        // leaves an existing movie file as it was.
        ok = target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.commit();
    }
    if (written) {
        *written = ok;
    }
    return path;
}

std::optional<QByteArray> programMovie(int position, const QString& resource, const QString& address) {
    if (fileNameOfAddress(address) != movieFileName(position)) {
        return std::nullopt;
    }
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return source.readAll();
}

}  // namespace norr::gui
