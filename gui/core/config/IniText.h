// The text of norrwisp.ini edited line by line, so that what a person wrote there stays: comments, blank
// lines, the order of the keys and keys no reader knows. Only the line of a key that is set changes; a
// key the file does not hold yet goes to the end of its group (after a commented-out line of the same
// key when the group has one, as a fresh file carries every key), and a missing group to the end.
//
// The lines themselves are written by QSettings (writeIniValues), so their escapes are its own; this
// editor only finds where a line goes.
//
// Threads: any thread; pure functions.
#pragma once

#include <QByteArray>

namespace norr::gui {

// `text` with the line `keyLine` ("key=value", as QSettings writes it) in the group whose header line is
// `header` ("[web]"). Every line of that key in that group is replaced; nothing else changes.
QByteArray setIniLine(const QByteArray& text, const QByteArray& header, const QByteArray& keyLine);

}  // namespace norr::gui
