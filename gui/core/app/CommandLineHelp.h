// What `Norrwisp --help` prints: every option of the command line, in groups, each said in Chinese
// (the program's language) and in English (the language of its command-line messages). The table in
// CommandLineHelp.cpp is the one list of what the help shows; an option the parser learns goes there too.
//
// Threads: any; plain texts, no Qt object.
#pragma once

#include <QString>
#include <QStringList>

namespace norr::gui {

// The whole help text, ending in a line feed.
QString commandLineHelp();

// Every option the help names ("--headless", ...), in the order shown.
QStringList helpOptionNames();

// The value word an option takes in the help ("DIR" for --workdir), or empty for a switch.
QString helpOptionValue(const QString& name);

}  // namespace norr::gui
