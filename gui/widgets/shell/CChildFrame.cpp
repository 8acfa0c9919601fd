/*
 * Wraps one position's new view in a self-deleting MDI child, titled by that view.
 */
#include "shell/CChildFrame.h"

#include "shell/CNorrZandrelWindowView.h"
#include "shell/ProgramIcon.h"

namespace norr::gui {

CChildFrame::CChildFrame(PositionWindowContext& context, int position, QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* view = new CNorrZandrelWindowView(context, position);
    setWidget(view);
    m_document.view = view;
    m_document.title = view->positionTitle();
    setWindowTitle(m_document.title);
    setWindowIcon(programIcon());
    // Queued, so the view's emitting code returns before the close that leads to its deletion.
    connect(view, &CNorrZandrelWindowView::closeRequested, this, &QMdiSubWindow::close, Qt::QueuedConnection);
}

}  // namespace norr::gui
