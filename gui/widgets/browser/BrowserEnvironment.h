// What the browser engine must be told before the application object exists: Chromium's switches that
// keep a hidden position playing at full speed.
//
// Minimising to the tray hides every position's web view, and Chromium slows the timers of hidden pages
// (to about one wake-up a second, later one a minute) and lowers the priority of their renderers; the
// movie runs on timers. The switches turn that off for the whole browser engine:
//   --disable-background-timer-throttling, --disable-renderer-backgrounding,
//   --disable-backgrounding-occluded-windows and IntensiveWakeUpThrottling among --disable-features.
//
// Threads: the main thread, before QApplication is made.
#pragma once

#include <QByteArray>

namespace norr::gui {

// `flags` (a QTWEBENGINE_CHROMIUM_FLAGS value, split at spaces as Qt WebEngine does) with `flag` added at
// the end unless it is there already (or, for a "--name=value" flag, any value of that name: the user's
// choice wins). Every program switch joins the user's flags this way.
QByteArray withChromiumFlag(const QByteArray& flags, const QByteArray& flag);

// `flags` (the user's QTWEBENGINE_CHROMIUM_FLAGS) with the switches added that it lacks; a
// --disable-features list of the user's is extended, not replaced.
QByteArray withFullSpeedSwitches(const QByteArray& flags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS to withFullSpeedSwitches(its value).
void prepareBrowserEnvironment();

}  // namespace norr::gui
