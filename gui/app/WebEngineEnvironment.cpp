#include "app/WebEngineEnvironment.h"

#include <QtGlobal>

#include "browser/BrowserEnvironment.h"

namespace norr::gui {
namespace {

const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

}  // namespace

void addChromiumFlag(const QByteArray& flag) {
    qputenv(kFlagsVariable, withChromiumFlag(qgetenv(kFlagsVariable), flag));
}

void prepareWebEngineEnvironment(bool trace) {
    // Without a display server (the offscreen platform of a headless run) there is no OpenGL: Qt Quick,
    // which draws the web views, takes its software path, and the web engine knows not to look for a GL
    // context to share.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.startsWith("offscreen") || platform.startsWith("minimal")) &&
        qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    if (!trace) {
        // Chromium writes its own log lines straight to standard error; only fatal ones stay.
        addChromiumFlag("--log-level=3");
    }
}

}  // namespace norr::gui
