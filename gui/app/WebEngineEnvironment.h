// What Qt WebEngine expects to find before the application object exists, set so that a normal run's
// console carries the program's own lines only: Chromium's own logging kept for the trace, and the
// software path for a display without GL (the offscreen platform of a headless run). The runtime
// directory (XDG_RUNTIME_DIR) is the user's to give: the program does not start without a private one
// (InstanceGuard), so it never makes one in a shared place.
//
// Threads: the main thread, before QApplication is constructed.
#pragma once

#include <QByteArray>

namespace norr::gui {

// Sets the environment the web engine reads at start. `trace`: NORRWISP_TRACE=1, which keeps
// Chromium's own log lines on standard error.
void prepareWebEngineEnvironment(bool trace);

// Adds `flag` to QTWEBENGINE_CHROMIUM_FLAGS unless the variable holds it already (or, for a
// "--name=value" flag, any value of that name: the user's choice wins).
void addChromiumFlag(const QByteArray& flag);

}  // namespace norr::gui
