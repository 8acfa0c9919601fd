// The program's movie: written per position as norrrbtN.jpg into the working directory, and handed to
// the movie runtime from the program's own resource. The file is never read back: anyone who can write
// the directory could have put another movie there, and a failed write leaves an old one behind.
//
// Threads: GUI thread (plain file I/O, no shared state).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace norr::gui {

// Writes the movie resource `resource` (a Qt resource or file path) to `dir`/norrrbtN.jpg, replacing any
// file there. Returns the file's path, which is also returned when the resource is missing or the file
// cannot be written (the swap goes on with it all the same; `written` tells the two apart).
QString writeMovieFile(const QString& dir, int position, const QString& resource, bool* written = nullptr);

// The bytes of `resource` when `address` names the movie file of `position` (whatever directory or
// query it carries); nullopt for any other address, or when the resource cannot be read.
std::optional<QByteArray> programMovie(int position, const QString& resource, const QString& address);

}  // namespace norr::gui
