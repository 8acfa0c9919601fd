// F5 and the right mouse button never reach the page.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "browser/WebBrowserControl.h"

namespace norr::gui {
namespace {

QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button) {
    return QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
}

TEST(BrowserInputTest, FiltersF5AndTheRightButtonOnly) {
    const QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    const QKeyEvent f5Override(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    const QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    const QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    const QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    EXPECT_TRUE(WebBrowserControl::isFilteredInput(&f5));
    EXPECT_TRUE(WebBrowserControl::isFilteredInput(&f5Override));
    EXPECT_TRUE(WebBrowserControl::isFilteredInput(&menu));
    EXPECT_FALSE(WebBrowserControl::isFilteredInput(&f4));
    EXPECT_FALSE(WebBrowserControl::isFilteredInput(&a));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        const QMouseEvent right = mouse(type, Qt::RightButton);
        const QMouseEvent left = mouse(type, Qt::LeftButton);
        EXPECT_TRUE(WebBrowserControl::isFilteredInput(&right));
        EXPECT_FALSE(WebBrowserControl::isFilteredInput(&left));
    }
}

}  // namespace
}  // namespace norr::gui
