// Until the program's own browser host is built: a plain web view that shows the entry page. Movie
// calls stay queued, as they do for any page whose game object has not been found.
#include <QWebEngineView>

#include "Clock.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/ShellContext.h"

namespace norr::gui {
namespace {

// Threads: GUI thread only.
class PlainBrowserHost : public BrowserHost {
public:
    explicit PlainBrowserHost(CNorrZandrelWindowView& view) : m_view(view), m_web(new QWebEngineView(&view)) {}

    QWidget* widget() override { return m_web; }

    void startPage() override {
        QString site = m_view.shell().endpoints.entryUrl;
        if (site.isEmpty()) {
            return;
        }
        while (site.endsWith(QLatin1Char('/'))) {
            site.chop(1);
        }
        m_web->load(QUrl(site + QStringLiteral("/entry.html?_r=") + QString::number(norr::tickCount())));
    }

    void runMovieCalls() override {}

private:
    CNorrZandrelWindowView& m_view;
    QWebEngineView* m_web;  // owned by the view's widget tree
};

}  // namespace

std::unique_ptr<BrowserHost> createBrowserHost(CNorrZandrelWindowView& view) {
    return std::make_unique<PlainBrowserHost>(view);
}

}  // namespace norr::gui
