// The program's browser host for each position window.
#include "browser/PositionBrowser.h"

namespace norr::gui {

std::unique_ptr<BrowserHost> createBrowserHost(CNorrZandrelWindowView& view) {
    return std::make_unique<PositionBrowser>(view, BrowserOptions{});
}

}  // namespace norr::gui
