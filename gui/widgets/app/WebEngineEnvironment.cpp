#include "app/WebEngineEnvironment.h"

#include <malloc.h>

#include <QtGlobal>

#include "browser/BrowserEnvironment.h"

namespace norr::gui {
namespace {

const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const char* const kArenasVariable = "MALLOC_ARENA_MAX";

}  // namespace

void addChromiumFlag(const QByteArray& flag) {
    qputenv(kFlagsVariable, withChromiumFlag(qgetenv(kFlagsVariable), flag));
}

void limitMallocArenas() {
    if (!qEnvironmentVariableIsEmpty(kArenasVariable)) {
        return;  // the user's choice, which the C library took at the start
    }
    qputenv(kArenasVariable, QByteArray::number(kMallocArenas));
    ::mallopt(M_ARENA_MAX, kMallocArenas);
}

void prepareWebEngineEnvironment(bool trace) {
    limitMallocArenas();
    // Without a display server (the offscreen platform of a headless run) there is no OpenGL: Qt Quick,
    // which draws the web views, takes its software path, and the web engine knows not to look for a GL
    // context to share.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool noScreen = platform.startsWith("offscreen") || platform.startsWith("minimal");
    if (noScreen && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    if (noScreen) {
        // Nothing is ever seen: Chromium may keep its memory as on a small device (smaller caches, its
        // JavaScript heaps reduced while idle), and it needs no zygote kept for helpers that run
        // without a sandbox (it starts them directly when one is wanted).
        addChromiumFlag("--enable-low-end-device-mode");
        addChromiumFlag("--no-unsandboxed-zygote");
    }
    if (!trace) {
        // Chromium writes its own log lines straight to standard error; only fatal ones stay.
        addChromiumFlag("--log-level=3");
    }
}

}  // namespace norr::gui
