// The program's movie on disk: written per position as norrrbtN.jpg into the working directory, and read
// back for the movie runtime, which may read these files and no others.
//
// Threads: GUI thread (plain file I/O, no shared state).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace norr::gui {

// Writes the movie resource `resource` (a Qt resource or file path) to `dir`/norrrbtN.jpg, replacing any
// file there. Returns the file's path, which is also returned when the resource is missing or the file
// cannot be written (the swap goes on with it all the same).
QString writeMovieFile(const QString& dir, int position, const QString& resource, bool* written = nullptr);

// The content of the movie file that `address` names, when its file name is one of the program's movie
// files and it exists in `dir`; nullopt for any other address.
std::optional<QByteArray> readMovieFile(const QString& dir, const QString& address);

}  // namespace norr::gui
