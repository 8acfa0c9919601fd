#include "shell/ProgramIcon.h"

// The icon files live in the resources of this static library: nothing else would pull them in.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace norr::gui {

QIcon programIcon() {
    static const bool loaded = (initIconResources(), true);
    Q_UNUSED(loaded);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/norrwisp/icon/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace norr::gui
