// What keeps the program's files to their user: the process's file-creation mask, the checks on the
// working directory and on the runtime directory that holds the instance lock, and the look at a path
// that must not be a symbolic link.
//
// Everything the program writes in its working directory (the settings file, norrwisp.ini, the
// history with its WAL files, the link secret, the movie files, the browser profiles) is made by many
// hands: SQLite, QSettings, Qt WebEngine and Chromium's own processes, at any time of the run. So the
// mask is set once, first thing, rather than each file being changed after it was made: that would
// miss what comes later and leave each file open to others for a moment. Child processes inherit it.
//
// Threads: any; keepNewFilesPrivate before any thread or file is made (it changes the whole process).
#pragma once

#include <QString>

namespace norr::gui {

// umask(077): files the process makes are 0600 (or less), directories 0700.
void keepNewFilesPrivate();

// Makes `path` and any missing parents, each new one 0700 whatever the mask; directories that exist
// are left as they are. False when it cannot.
bool makePrivateDirectory(const QString& path);

// Empty when the existing directory `path` is writable by its owner alone (or does not exist); else
// why not, for a message: "writable by its group and by others (mode 0777)".
QString openToOthers(const QString& path);

// The runtime directory for the instance lock: $XDG_RUNTIME_DIR when it is set to an absolute path of
// a directory this user owns with mode 0700. Empty otherwise, with `problem` saying why.
QString privateRuntimeDirectory(QString* problem);

// Empty when `path` is a directory this user owns with mode 0700; else why not.
QString notPrivateDirectory(const QString& path);

// True when `path` itself (not what it points to) is a symbolic link.
bool isSymbolicLink(const QString& path);

}  // namespace norr::gui
