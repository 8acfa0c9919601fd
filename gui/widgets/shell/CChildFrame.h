// The MDI child that holds one position window, always shown maximised. Closing it by its own close
// box asks nothing and tells the engine nothing (the robot goes when the movie's link closes).
//
// Threads: GUI thread only.
#pragma once

#include <QMdiSubWindow>

#include "shell/CNorrZandrelWindowDoc.h"

namespace norr::gui {

struct PositionWindowContext;
class CNorrZandrelWindowView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(PositionWindowContext& context, int position, QWidget* parent = nullptr);
    CNorrZandrelWindowView* view() const { return m_document.view; }
    const CNorrZandrelWindowDoc& document() const { return m_document; }

private:
    CNorrZandrelWindowDoc m_document;
};

}  // namespace norr::gui
