/*
 * Computes a centred place for a window within its screen's free area and applies it, or only
 * resizes when Qt knows no screen.
 */
#include "shell/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace norr::gui {

QRect fitWithin(const QRect& available, QSize wanted, QSize minimum) {
    const QSize room(qMax(1, available.width() - kFrameAllowanceWidth), qMax(1, available.height() - kFrameAllowanceHeight));
    // The minimum is applied last, so it wins over the room. Wanting 1280x800 on a 1366x728 area
    // at the origin leaves room for 1350x680, which gives 1280x680 at x 43, y 0.
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    const QPoint topLeft(available.x() + qMax(0, (available.width() - size.width()) / 2),
                         available.y() + qMax(0, (available.height() - kFrameAllowanceHeight - size.height()) / 2));
    return {topLeft, size};
}

void placeWithinScreen(QWidget* window, QSize wanted) {
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect place = fitWithin(screen->availableGeometry(), wanted, window->minimumSize());
    window->resize(place.size());
    window->move(place.topLeft());
}

}  // namespace norr::gui
