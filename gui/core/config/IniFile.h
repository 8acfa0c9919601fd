// norrwisp.ini as every reader opens it, and as the program writes it. Qt's ini reader turns a value written "@Variant(...)" (or
// "@DateTime(...)") into an object by deserializing its bytes, and a crafted one makes it ask for
// gigabytes; the program never writes such a value. So a file that holds one is not read at all: its
// readers take their defaults and start-up says why (iniRefusal).
//
// QSettings writes its files through QSaveFile, which with Qt 6.4 can rename an empty file over the old one
// when the disk is full, and it drops every comment of the file. So the program's writes go through
// writeIniValues: the changed lines (as QSettings writes them) are set in the file's text (IniText), a
// scratch copy is read back and checked, and the file is then replaced whole (DurableFile).
//
// The reading every group's parser takes is IniValues (readIniValues), which applies iniRefusal once.
//
// Threads: any thread.
#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace norr::gui {

// Empty when the file may be read; else the reason, e.g. "line 3 holds a serialized value (@Variant)".
QString iniRefusal(const QString& path);
// The same of a file open for reading, read from where it stands; its bytes go to `text` when it may be read.
QString iniRefusalOf(QFile& file, QByteArray* text = nullptr);

// Sets each "group/key" of `values` in the ini file at `path`, keeping every other line (comments and
// unknown keys too), and replaces the file whole; a file that does not exist starts as `freshText`. Empty when it was written, else why not (the old file is then
// kept). A file that iniRefusal refuses is left alone. The scratch copy lives beside the file, in a
// folder of the user's own that is removed at the end.
QString writeIniValues(const QString& path, const QList<QPair<QString, QVariant>>& values,
                       const QByteArray& freshText = {});

}  // namespace norr::gui
