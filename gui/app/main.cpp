// Norrwisp: the desktop program. Everything but the choice of the real engine lives in norrwisp_gui.
#include <unistd.h>

#include "app/CNorrZandrelWindowApp.h"

int main(int argc, char** argv) {
    // Chromium refuses to run as root inside its own sandbox.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    norr::gui::CNorrZandrelWindowApp::prepareEnvironment(argc, argv);
    norr::gui::CNorrZandrelWindowApp app(argc, argv, norr::gui::createZDEngine);
    return app.run();
}
