// What the command line decides before anything of the program starts: `--help` and `--version`
// print and end, a bad option ends with its message (exit code 2), and a window run without a display
// ends with one line saying so (exit code 2). None of these needs a display, a working directory or
// Qt's platform plugin: they run before the application object is made, so they work on a server, in
// a container and over ssh as well as on a desktop. Every other command line goes on to the start-up.
//
// Threads: the main thread, before the application object exists.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace norr::gui {

// How a run that ends early ends: its exit code and what it prints on standard output and error.
struct EarlyExit {
    int exitCode = 0;
    QString output;
    QString error;
};

// Whether the environment names a display Qt can show windows on: DISPLAY, WAYLAND_DISPLAY or a
// platform chosen in QT_QPA_PLATFORM (offscreen among them).
bool displayNamed();

// The program name first, then the options. nullopt: the program starts.
std::optional<EarlyExit> earlyExit(const QStringList& arguments, bool hasDisplay);

// The version lines: "Norrwisp 2.02" and the engine's GetVersion().
QString versionText();

// earlyExit for this process's arguments and environment, printed; its exit code, or nullopt.
std::optional<int> handleEarlyOptions(int argc, char** argv);

}  // namespace norr::gui
