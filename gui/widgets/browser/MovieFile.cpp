/*
 * Both functions open the resource afresh on each call and agree on the file only through
 * movieFileName: one writes under that name, the other compares an address with it.
 */
#include "browser/MovieFile.h"

#include <QDir>
#include <QFile>

#include "browser/MovieSwap.h"
#include "platform/DurableFile.h"

namespace norr::gui {

QString writeMovieFile(const QString& dir, int position, const QString& resource, bool* written) {
    const QString path = QDir(dir).absoluteFilePath(movieFileName(position));
    bool ok = false;
    QFile source(resource);
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        // An empty result counts as success; a source that won't open skips the write and leaves
        // ok false.
        ok = writeFileWhole(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                 .empty();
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
