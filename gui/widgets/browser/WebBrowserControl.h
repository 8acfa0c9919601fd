// The embedded browser of a position window: a web view that keeps F5 and the right mouse button from
// the page, so the user can neither reload the game nor open a context menu.
//
// Threads: GUI thread only.
#pragma once

#include <QWebEngineView>

namespace norr::gui {

class WebBrowserControl : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowserControl(QWidget* parent = nullptr);

    // True for the input the browser never sees: F5 key presses, right-button presses and double
    // clicks, and context-menu requests.
    static bool isFilteredInput(const QEvent* event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace norr::gui
