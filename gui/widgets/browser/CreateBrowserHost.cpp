// The program's browser host for each position window.
#include <QDir>

#include "config/AppOptions.h"
#include "browser/BrowserSettings.h"
#include "browser/PositionBrowser.h"
#include "shell/CNorrZandrelWindowView.h"

namespace norr::gui {

std::unique_ptr<BrowserHost> createBrowserHost(CNorrZandrelWindowView& view) {
    BrowserOptions options;
    options.privateProfile =
        loadBrowserSettings(readIniValues(QDir::current().absoluteFilePath(QString::fromLatin1(kEndpointsFileName))))
            .privateProfiles;
    // The engine's link port, which the movie is told and the only one it may connect to.
    options.linkPort = view.endpoints().linkPort;
    options.linkSecret = view.endpoints().linkSecret;
    options.drawn = view.pagesDrawn();
    return std::make_unique<PositionBrowser>(view, options);
}

}  // namespace norr::gui
