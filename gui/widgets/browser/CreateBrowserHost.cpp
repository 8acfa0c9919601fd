// The program's browser host for each position window.
#include <QDir>

#include "config/AppOptions.h"
#include "browser/BrowserSettings.h"
#include "browser/PositionBrowser.h"

namespace norr::gui {

std::unique_ptr<BrowserHost> createBrowserHost(const BrowserSite& site) {
    BrowserOptions options;
    options.privateProfile =
        loadBrowserSettings(readIniValues(QDir::current().absoluteFilePath(QString::fromLatin1(kEndpointsFileName))))
            .privateProfiles;
    // The engine's link port, which the movie is told and the only one it may connect to.
    options.linkPort = site.endpoints.linkPort;
    options.linkSecret = site.endpoints.linkSecret;
    options.drawn = site.drawn;
    return std::make_unique<PositionBrowser>(site, options);
}

}  // namespace norr::gui
