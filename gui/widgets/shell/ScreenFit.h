// Where a top-level window opens: at the size it asks for, or smaller, within the available area of its
// screen (QScreen::availableGeometry, the screen without the desktop's panels), centred there. A
// 1280x800 window on a 1366x768 laptop would otherwise open with its bottom under the panel.
//
// Threads: GUI thread only.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace norr::gui {

// Room kept for the window manager's frame around the client area, unknown before the window is shown.
inline constexpr int kFrameAllowanceWidth = 16;
inline constexpr int kFrameAllowanceHeight = 48;

// The client size and position for `wanted` on `available`: the size bounded by the area less the frame
// allowance (never below `minimum`), centred.
QRect fitWithin(const QRect& available, QSize wanted, QSize minimum = QSize());
// Resizes and moves `window` so, on its screen (its parent's, else the primary one).
void placeWithinScreen(QWidget* window, QSize wanted);

}  // namespace norr::gui
