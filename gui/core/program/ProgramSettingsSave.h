// Saving the program settings window's changes to norrwisp.ini: the changes are first made to a copy of
// the file, which the groups' own readers then read as they would at start-up; a value a reader does not
// take (its error or a notice the file did not already give) refuses the whole save with the reader's
// own message, and the file is then not written. Otherwise the file is written as every writer of it
// does (writeIniValues), its comments and unknown keys kept.
//
// Threads: GUI thread.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace norr::gui {

// Empty when saved; else why not: the readers' messages (one a line) or why the file was not written.
QString saveProgramSettings(const QString& iniPath, const QList<QPair<QString, QVariant>>& changes);

}  // namespace norr::gui
