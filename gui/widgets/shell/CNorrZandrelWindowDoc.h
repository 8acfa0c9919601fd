// A position's document: only its title (the position's "位置N") and its one view.
//
// Threads: GUI thread only.
#pragma once

#include <QString>

namespace norr::gui {

class CNorrZandrelWindowView;

struct CNorrZandrelWindowDoc {
    QString title;
    CNorrZandrelWindowView* view = nullptr;  // not owned; lives as long as the child frame
};

}  // namespace norr::gui
