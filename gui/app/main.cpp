// Norrwisp: the desktop program. Everything but the choice of the real engine lives in norrwisp_gui
// and the core it links (norrwisp_core).
#include "app/CNorrZandrelWindowApp.h"

int main(int argc, char** argv) {
    norr::gui::CNorrZandrelWindowApp::prepareEnvironment(argc, argv);
    norr::gui::CNorrZandrelWindowApp app(argc, argv, norr::gui::createZDEngine);
    return app.run();
}
