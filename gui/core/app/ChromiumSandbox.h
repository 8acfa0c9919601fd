// Whether the web engine's Chromium runs the game pages inside its sandbox, and the warning when it
// does not. Chromium refuses to start inside its sandbox as root, so a root run turns the sandbox off
// (QTWEBENGINE_DISABLE_SANDBOX=1); the pages, with the account passwords they carry, then run without
// that protection. That is never done silently: the program says so on standard error (in English, as
// its other messages for logs) and in the output pane (in Chinese, as the rest of the window).
//
// Threads: GUI thread, at start-up (turnOffForRoot before the application object exists).
#pragma once

#include <QByteArray>
#include <QString>

namespace norr::gui {

// What decides the sandbox for this run.
struct SandboxInputs {
    bool root = false;                 // the effective user is root
    bool disableVariableSet = false;   // QTWEBENGINE_DISABLE_SANDBOX is set (any value turns it off)
    QByteArray chromiumFlags;          // QTWEBENGINE_CHROMIUM_FLAGS

    // The inputs of this process.
    static SandboxInputs current();
};

// Why the sandbox is off, or an empty text when it is on.
QString sandboxOffReason(const SandboxInputs& inputs);

// The warning for a run whose sandbox is off for `reason`: one line, naming the remedy.
QString sandboxWarning(const QString& reason);

// The same warning in Chinese, for the output pane; empty when the sandbox is on.
QString sandboxNotice(const SandboxInputs& inputs);

// As root, turns the sandbox off unless the environment says something already: Chromium would refuse
// to start the pages otherwise.
void turnOffSandboxForRoot();

}  // namespace norr::gui
