#include "browser/WebBrowserControl.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace norr::gui {

WebBrowserControl::WebBrowserControl(QWidget* parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::PreventContextMenu);
    setObjectName(QStringLiteral("browser"));
}

bool WebBrowserControl::isFilteredInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_F5;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool WebBrowserControl::event(QEvent* event) {
    // The page's input goes to a child widget that the engine creates with the page's view: filter it
    // there as well as here.
    if (event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType()) {
            child->installEventFilter(this);
        }
    }
    if (isFilteredInput(event)) {
        event->accept();
        return true;
    }
    return QWebEngineView::event(event);
}

bool WebBrowserControl::eventFilter(QObject* watched, QEvent* event) {
    if (isFilteredInput(event)) {
        event->accept();
        return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}

}  // namespace norr::gui
