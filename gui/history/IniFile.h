// norrwisp.ini as every reader opens it. Qt's ini reader turns a value written "@Variant(...)" (or
// "@DateTime(...)") into an object by deserializing its bytes, and a crafted one makes it ask for
// gigabytes; the program never writes such a value. So a file that holds one is not read at all: its
// readers take their defaults and start-up says why (iniRefusal).
//
// Lives here because the history is the lowest library that every reader of the file links.
//
// Threads: any thread.
#pragma once

#include <QString>

namespace norr::gui {

// `path` when the file may be read by QSettings (or does not exist); an empty path otherwise, which
// QSettings reads as no file.
QString readableIniPath(const QString& path);

// Empty when the file may be read; else the reason, e.g. "line 3 holds a serialized value (@Variant)".
QString iniRefusal(const QString& path);

}  // namespace norr::gui
