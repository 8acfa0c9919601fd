// What Qt WebEngine expects to find before the application object exists, set so that a normal run's
// console carries the program's own lines only: Chromium's own logging kept for the trace, the
// software path and Chromium's memory savings for a platform without a screen (the offscreen platform
// of a headless run), and fewer memory arenas. The runtime directory (XDG_RUNTIME_DIR) is the user's to
// give: the program does not start without a private one (InstanceGuard), so it never makes one in a
// shared place.
//
// Threads: the main thread, before QApplication is constructed.
#pragma once

#include <QByteArray>

namespace norr::gui {

// Sets the environment the web engine reads at start. `trace`: NORRWISP_TRACE=1, which keeps
// Chromium's own log lines on standard error.
void prepareWebEngineEnvironment(bool trace);

// The C library gives every thread that allocates a memory arena of its own, up to eight per core, and
// each arena keeps what it once held: with the many threads of the program and of every renderer that
// is megabytes a program which mostly waits does not need. Unless MALLOC_ARENA_MAX is set already (the
// user's value wins), sets it to kMallocArenas for the web engine's processes, which inherit it, and
// limits this process's arenas the same way. Called by prepareWebEngineEnvironment, before any thread.
inline constexpr int kMallocArenas = 2;
void limitMallocArenas();

// Adds `flag` to QTWEBENGINE_CHROMIUM_FLAGS unless the variable holds it already (or, for a
// "--name=value" flag, any value of that name: the user's choice wins).
void addChromiumFlag(const QByteArray& flag);

}  // namespace norr::gui
