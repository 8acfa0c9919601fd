// Norrwisp: the desktop program. Everything but the choice of the real engine lives in norrwisp_widgets
// and the core it links (norrwisp_core).
#include "app/CNorrZandrelWindowApp.h"
#include "app/EarlyOptions.h"

int main(int argc, char** argv) {
    // --help, --version, a bad option and a window run without a display end here, before Qt or
    // anything of the program starts.
    if (const auto exitCode = norr::gui::handleEarlyOptions(argc, argv)) {
        return *exitCode;
    }
    norr::gui::CNorrZandrelWindowApp::prepareEnvironment(argc, argv);
    norr::gui::CNorrZandrelWindowApp app(argc, argv, norr::gui::createZDEngine);
    return app.run();
}
