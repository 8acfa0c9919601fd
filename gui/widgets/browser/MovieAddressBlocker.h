// Keeps the program's movie files off the network: once a game object names norrrbtN.jpg, the browser
// would try to fetch that address from the game's server (with the flashvars, the password among them,
// in its query). The runtime reads the file through the host instead, so such requests are blocked.
//
// Threads: called by Qt WebEngine on the GUI thread; stateless.
#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace norr::gui {

class MovieAddressBlocker : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace norr::gui
