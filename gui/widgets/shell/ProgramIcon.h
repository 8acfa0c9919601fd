// The program's own icon (gui/widgets/shell/icons: the drawing norrwisp.svg and the PNG sizes rendered from it
// by scripts/render-icons.sh), for the main window, the tray, the position windows and the dialogs. The
// same files are installed into the desktop's icon theme for the launcher.
//
// Threads: GUI thread.
#pragma once

#include <QIcon>

namespace norr::gui {

// The icon in every size it is drawn in; from the program's resources, so it needs no installed theme.
QIcon programIcon();

}  // namespace norr::gui
