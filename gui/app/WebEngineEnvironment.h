// What Qt WebEngine expects to find before the application object exists, set so that a normal run's
// console carries the program's own lines only: a private runtime directory (Qt and Chromium keep
// sockets there and warn when there is none), Chromium's own logging kept for the trace, and the
// software path for a display without GL (the offscreen platform of a headless run).
//
// Threads: the main thread, before QApplication is constructed.
#pragma once

#include <QByteArray>
#include <QString>

namespace norr::gui {

// Sets the environment the web engine reads at start. `trace`: NORRWISP_TRACE=1, which keeps
// Chromium's own log lines on standard error.
void prepareWebEngineEnvironment(bool trace);

// Adds `flag` to QTWEBENGINE_CHROMIUM_FLAGS unless the variable holds it already (or, for a
// "--name=value" flag, any value of that name: the user's choice wins).
void addChromiumFlag(const QByteArray& flag);

// The runtime directory to use when XDG_RUNTIME_DIR is not set: where Qt itself would fall back to,
// "<temp>/runtime-<user>", so the single-instance lock stays where it always was.
QString fallbackRuntimeDirectory();

}  // namespace norr::gui
